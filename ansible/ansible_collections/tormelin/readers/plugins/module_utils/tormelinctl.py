# -*- coding: utf-8 -*-
# Runs tormelinctl with --json on the managed host and reads only its JSON document.

from __future__ import absolute_import, division, print_function
__metaclass__ = type

import json

# tormelinctl's exit statuses.
SUCCESS = 0
DIFFERS = 1
USAGE = 2
FILE_REFUSED = 3
NO_READER = 4
FAILED = 5

# The options every module passes on to tormelinctl the same way.
COMMON_ARGUMENT_SPEC = dict(
    rs232=dict(type='str'),
    tormelinctl=dict(type='path', default='tormelinctl'),
)

_STATUS_WORDS = {
    FILE_REFUSED: 'the configuration file was refused',
    NO_READER: 'no reader',
    FAILED: 'a reader failed',
}


def _texts(item):
    return [m.get('text', '') for m in item.get('messages') or [] if m.get('text')]


def reason(item):
    """Why a reader (or the run) failed, in words: tormelinctl's reason when it gives one,
    else its messages."""
    if item.get('reason'):
        return item['reason']
    return '; '.join(_texts(item)) or 'no reason given'


def failure_message(command, doc, rc):
    """Names each failed reader and why; a run that failed before any reader (a refused
    file, no reader, the run lock held) says what tormelinctl said."""
    failed = ['reader %s: %s' % (r.get('address'), reason(r))
              for r in doc.get('readers') or [] if r.get('status') == 'failed']
    if not failed:
        failed = [reason(doc)]
    return 'tormelinctl %s: %s: %s' % (command, _STATUS_WORDS.get(rc, 'status %d' % rc),
                                       '; '.join(failed))


class Tormelinctl(object):
    """tormelinctl on the managed host, as the module's parameters chose it."""

    def __init__(self, module):
        self.module = module
        program = module.params['tormelinctl']
        if '/' not in program:
            program = module.get_bin_path(program, required=True)
        self.program = program
        self.rs232 = module.params.get('rs232')

    def run(self, command, *arguments):
        """The JSON document and exit status of one command. A usage error is this module's
        fault: the host fails with the command line."""
        cmd = [self.program, '--json', command] + list(arguments)
        if self.rs232:
            cmd += ['--rs232', self.rs232]
        rc, out, err = self.module.run_command(cmd)
        if rc == USAGE:
            self.module.fail_json(msg='tormelinctl refused the command line %s: %s'
                                  % (' '.join(cmd), err.strip()), cmd=cmd, rc=rc)
        try:
            doc = json.loads(out)
        except ValueError:
            self.module.fail_json(msg='tormelinctl gave no JSON document (status %d): %s'
                                  % (rc, err.strip()), cmd=cmd, rc=rc, stdout=out, stderr=err)
        return doc, rc
