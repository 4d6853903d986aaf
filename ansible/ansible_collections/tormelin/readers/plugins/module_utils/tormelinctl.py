# -*- coding: utf-8 -*-
# Copyright: Tormelin project
# GNU General Public License v3.0+ (see LICENSE or https://www.gnu.org/licenses/gpl-3.0.txt)
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs tormelinctl with --json on the managed host and reads only its JSON document, and only
# when it has the shape this collection knows: tormelinctl and the collection are installed
# apart (the program on each host, the collection on the controller) and drift.

from __future__ import absolute_import, division, print_function
__metaclass__ = type

import json
import re

# tormelinctl's exit statuses.
SUCCESS = 0
DIFFERS = 1
USAGE = 2
FILE_REFUSED = 3
NO_READER = 4
FAILED = 5

# The shape of tormelinctl's JSON that this collection reads ("schema"), and the first
# tormelinctl that writes it.
SCHEMA = 1
MINIMUM_VERSION = '4.4.1'

# How much of an output the collection does not understand its message quotes.
QUOTED = 200

# The options every module passes on to tormelinctl the same way.
COMMON_ARGUMENT_SPEC = dict(
    rs232=dict(type='str'),
    tormelinctl=dict(type='path', default='tormelinctl'),
)

# Which readers: every one, some by address, or some by position.
READER_CHOICE_SPEC = dict(
    readers=dict(type='list', elements='str', default=['all']),
    index=dict(type='list', elements='int'),
)
READER_CHOICE_EXCLUSIVE = [('readers', 'index')]

_STATUS_WORDS = {
    FILE_REFUSED: 'the configuration file was refused',
    NO_READER: 'no reader',
    FAILED: 'a reader failed',
}


def reader_choice(module):
    """('all', None), ('index', positions) or ('address', addresses), each list without
    repeats in the order given."""
    if module.params.get('index') is not None:
        positions = module.params['index']
        if not positions or any(p < 0 for p in positions):
            module.fail_json(msg='index: a list of reader positions (0, 1, ...), as reader_info '
                                 'shows them, is needed; got %r' % (positions,))
        return 'index', _unique(positions)
    readers = module.params['readers']
    if [str(r).strip().lower() for r in readers] == ['all']:
        return 'all', None
    if not readers:
        module.fail_json(msg="readers: 'all', an address or a list of addresses is needed; got []")
    addresses = []
    for address in readers:
        try:
            number = int(str(address).strip())
        except ValueError:
            number = -1
        if not 0 <= number <= 127:
            module.fail_json(msg="readers: %r is not a reader address (0-127); readers is 'all', "
                                 "an address or a list of addresses" % (address,))
        addresses.append(number)
    return 'address', _unique(addresses)


def _unique(values):
    seen = []
    for value in values:
        if value not in seen:
            seen.append(value)
    return seen


def _texts(item):
    return [m['text'] for m in item.get('messages') or [] if m.get('text')]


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
              for r in doc['readers'] if r.get('status') == 'failed']
    if not failed:
        failed = [reason(doc)]
    return 'tormelinctl %s: %s: %s' % (command, _STATUS_WORDS.get(rc, 'status %d' % rc),
                                       '; '.join(failed))


def warn_of(module, readers):
    """Each reader's warnings, shown under the host in the play (they stay in the reader's
    warnings too)."""
    for reader in readers:
        for warning in reader.get('warnings') or []:
            module.warn('reader %s (index %s): %s' % (reader.get('address'), reader.get('index'),
                                                      warning))


def _is_int(value):
    return isinstance(value, int) and not isinstance(value, bool)


def _strings(value):
    return isinstance(value, list) and all(isinstance(v, str) for v in value)


def _messages(value):
    return isinstance(value, list) and all(
        isinstance(m, dict) and isinstance(m.get('text', ''), str) for m in value)


def _difference(d):
    return (isinstance(d, dict) and all(isinstance(d.get(k), str) for k in ('field', 'file', 'reader'))
            and isinstance(d.get('label', ''), str))


def _reader_problem(r):
    if not isinstance(r, dict):
        return 'a reader is not an object'
    checks = [
        ('index', _is_int(r.get('index'))),
        ('address', r.get('address') is None or _is_int(r.get('address'))),
        ('status', isinstance(r.get('status'), str)),
        ('kind, port or firmware', all(isinstance(r.get(k, ''), str) for k in ('kind', 'port', 'firmware'))),
        ('differences', isinstance(r.get('differences', []), list)
         and all(_difference(d) for d in r.get('differences', []))),
        ('messages', _messages(r.get('messages', []))),
        ('warnings', _strings(r.get('warnings', []))),
        ('backup', r.get('backup') is None or isinstance(r['backup'], str)),
        ('reason', isinstance(r.get('reason', ''), str)),
    ]
    wrong = [key for key, right in checks if not right]
    return 'a reader\'s %s' % ', '.join(wrong) if wrong else None


def shape_problem(doc, command, rc):
    """What in a document of the known schema is not as this collection reads it, or None."""
    if doc.get('command') != command:
        return 'the command is %r, not %r' % (doc.get('command'), command)
    if doc.get('status') != rc:
        return 'the status %r is not the exit status %d' % (doc.get('status'), rc)
    if not isinstance(doc.get('readers'), list):
        return 'no list of readers'
    if not _messages(doc.get('messages', [])) or not isinstance(doc.get('reason', ''), str):
        return 'messages or reason of another shape'
    for reader in doc['readers']:
        problem = _reader_problem(reader)
        if problem:
            return problem
    return None


def _quoted(text):
    text = text.strip()
    return text[:QUOTED] + ('...' if len(text) > QUOTED else '')


class Tormelinctl(object):
    """tormelinctl on the managed host, as the module's parameters chose it."""

    def __init__(self, module):
        self.module = module
        program = module.params['tormelinctl']
        if '/' not in program:
            program = module.get_bin_path(program, required=True)
        self.program = program
        self.rs232 = module.params.get('rs232')
        # The command line, exit status and output of the last run, and whether a run wrote
        # a reader: a failure later in the task still says the host changed.
        self.last = {}
        self.changed = False

    def run(self, command, *arguments):
        """The JSON document and exit status of one command. The host fails when the document
        is not one this collection understands, or when tormelinctl refused the command line
        (this module's fault, or an address that several readers share)."""
        cmd = [self.program, '--json', command] + list(arguments)
        if self.rs232:
            cmd += ['--rs232', self.rs232]
        rc, out, err = self.module.run_command(cmd)
        self.last = facts = dict(cmd=cmd, rc=rc, stdout=out, stderr=err, changed=self.changed)
        try:
            doc = json.loads(out)
        except ValueError:
            doc = None
        if doc is None and rc == USAGE:
            self.module.fail_json(msg='tormelinctl refused the command line %s: %s'
                                  % (' '.join(cmd), _quoted(err)), **facts)
        if not isinstance(doc, dict):
            self.unexpected()
        if 'schema' not in doc:
            if 'command' in doc:
                self.too_old()
            self.unexpected()
        schema = doc['schema']
        if not _is_int(schema):
            self.unexpected()
        if schema < SCHEMA:
            self.too_old()
        if schema > SCHEMA:
            self.module.fail_json(msg='tormelinctl %s writes its JSON in schema %d; this collection '
                                      'reads schema %d: install the collection of that tormelinctl'
                                  % (self.version(), schema, SCHEMA), **facts)
        problem = shape_problem(doc, command, rc)
        if problem:
            self.unexpected(problem)
        if rc == USAGE:
            self.refused(doc, arguments)
        return doc, rc

    def unexpected(self, problem='not a document of the shape this collection reads'):
        """Fails the host on the last run's output, which this collection does not understand
        (the problem, in words, beside the message)."""
        out, err, rc = self.last['stdout'], self.last['stderr'], self.last['rc']
        if out.strip():
            msg = 'unexpected output from tormelinctl: %s' % _quoted(out)
        else:
            msg = 'unexpected output from tormelinctl: nothing (status %d): %s' % (rc, _quoted(err))
        self.module.fail_json(msg=msg, problem=problem, **self.last)

    def too_old(self):
        self.module.fail_json(msg='tormelinctl %s is older than this collection needs (%s or later)'
                              % (self.version(), MINIMUM_VERSION), **self.last)

    def refused(self, doc, arguments):
        """Status 2 with a document: an address several readers share, or the card format
        (a reader cannot be set for it)."""
        facts = self.last
        if '--reader' in arguments and '--card-format' not in arguments:
            address = arguments[arguments.index('--reader') + 1]
            self.module.fail_json(
                msg='several readers of this host share address %s: choose them by position with '
                    'the option index (each reader\'s index is in reader_info\'s answer) instead '
                    'of readers (tormelinctl: %s)' % (address, reason(doc)),
                readers=doc['readers'], **facts)
        self.module.fail_json(msg='tormelinctl refused the command line %s: %s'
                              % (' '.join(facts['cmd']), reason(doc)), **facts)

    def version(self):
        """The program's version, as --version --json gives it (an older tormelinctl answers
        --version in words); "(version unknown)" when it says neither."""
        rc, out, err = self.module.run_command([self.program, '--version', '--json'])
        try:
            version = json.loads(out).get('version')
        except (ValueError, AttributeError):
            match = re.match(r'\s*tormelinctl\s+(\S+)', out)
            version = match.group(1) if match else None
        return version if isinstance(version, str) and version else '(version unknown)'
