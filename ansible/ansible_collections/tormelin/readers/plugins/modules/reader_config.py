#!/usr/bin/python
# -*- coding: utf-8 -*-

from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
---
module: reader_config
short_description: The host's proximity-card readers hold a configuration file
description:
  - Makes the Velcon and Orvane Diriva keyboard-wedge proximity-card readers attached to the
    managed host hold a Tormelin configuration file (C(.hwg), 47 lines).
  - Runs C(tormelinctl check) on the host and, when a reader differs from the file and the
    task is not in check mode, C(tormelinctl apply), which saves a backup of each reader and
    then writes the readers that differ and reads them back.
  - On a host whose chosen readers all hold the file already, nothing is written and no
    backup is saved, so a second run with the same file reports no change.
  - Reads only the JSON document of C(tormelinctl --json), never its text.
version_added: "1.0.0"
author:
  - Tormelin project (@tormelin)
options:
  src:
    description:
      - A configuration file on the controller, copied to the host for the run (as
        M(ansible.builtin.copy) does) and removed after it.
      - A relative path is looked for in the role's or the playbook's C(files/) folder.
    type: path
  path:
    description:
      - A configuration file already on the managed host.
    type: path
  content:
    description:
      - The configuration file's text.
    type: str
  readers:
    description:
      - C(all) for every reader attached, or a list of reader addresses (0-127), as
        C(tormelinctl list) shows them.
    type: raw
    default: all
  backup:
    description:
      - Saves each reader's configuration as a configuration file before writing to it.
      - The backups are listed in I(backups); one is restored by using it as I(path).
    type: bool
    default: true
  backup_dir:
    description:
      - The folder of the backups on the host.
      - Without it, C($XDG_DATA_HOME/tormelin/backups/) of the user the task runs as
        (usually C(~/.local/share/tormelin/backups/)).
      - Used only when I(backup=true).
    type: path
extends_documentation_fragment:
  - tormelin.readers.tormelinctl
attributes:
  check_mode:
    description: Runs C(tormelinctl check) alone; nothing is written to any reader and no backup is saved.
    support: full
  diff_mode:
    description: One line for each field that differs on each reader, with the field's caption and name.
    support: full
notes:
  - One configuration run at a time on a host; a task that finds another run holding the run
    lock (after waiting 5 seconds) fails that host. Use C(retries) and C(until) to try again.
  - The host fails, alone, when the file is refused, no reader is attached, or a reader's
    read or write fails; the other readers of that host are still done.
seealso:
  - module: tormelin.readers.reader_info
'''

EXAMPLES = r'''
- name: Every reader of the workstation holds the site's configuration
  tormelin.readers.reader_config:
    src: site-a.hwg

- name: Readers 2 and 5 hold a file already on the host, backups kept in a folder of the site
  tormelin.readers.reader_config:
    path: /etc/tormelin/site-a.hwg
    readers: [2, 5]
    backup_dir: /var/backups/tormelin

- name: The RS-232 reader on COM3 holds the file, without a backup
  tormelin.readers.reader_config:
    src: till.hwg
    rs232: "3"
    backup: false

- name: Put a reader's old configuration back from its backup
  tormelin.readers.reader_config:
    path: "{{ configured.backups[0] }}"
    readers: [2]
    backup: false
'''

RETURN = r'''
readers:
  description:
    - Each reader as tormelinctl reports it, in the order it found them.
  returned: always
  type: list
  elements: dict
  contains:
    address:
      description: The reader's address.
      type: int
      sample: 2
    index:
      description: The reader's position in the list of readers, where tormelinctl gives it.
      type: int
      sample: 0
    kind:
      description: C(usb) or C(rs232).
      type: str
      sample: usb
    port:
      description: The COM number of an RS-232 reader, empty for USB.
      type: str
      sample: ""
    firmware:
      description: The firmware version in one word.
      type: str
      sample: v05.61
    status:
      description:
        - C(equal) or C(differs) when only checked, C(unchanged) or C(written) when applied,
          C(failed) when the reader could not be read or written.
      type: str
      sample: written
    differences:
      description: Each field that differed, with the file's and the reader's value.
      type: list
      elements: dict
      sample: [{"field": "iIDHoldTO", "label": "Data is valid for", "file": "1234", "reader": "900"}]
    backup:
      description: The backup file saved before this reader was written, or null.
      type: str
      sample: /root/.local/share/tormelin/backups/20261215-101500-123-reader2-v05.61.hwg
    messages:
      description: The messages tormelinctl printed for this reader, each with C(title) and C(text).
      type: list
      elements: dict
      sample: []
backups:
  description: The backup files written on the host.
  returned: always
  type: list
  elements: str
  sample: [/root/.local/share/tormelin/backups/20261215-101500-123-reader2-v05.61.hwg]
rc:
  description: The exit status of the last tormelinctl run (C(check) exits 1 when a reader differs).
  returned: always
  type: int
  sample: 0
'''

import os

from ansible.module_utils.basic import AnsibleModule
from ansible.module_utils.common.text.converters import to_bytes
from ansible_collections.tormelin.readers.plugins.module_utils.tormelinctl import (
    COMMON_ARGUMENT_SPEC, DIFFERS, SUCCESS, Tormelinctl, failure_message)


def selections(readers, module):
    """tormelinctl's reader choice: --all once, or --reader for each address asked for."""
    if readers == 'all':
        return [['--all']]
    if not isinstance(readers, list) or not readers:
        module.fail_json(msg="readers must be 'all' or a list of reader addresses")
    chosen = []
    for address in readers:
        try:
            number = int(address)
        except (TypeError, ValueError):
            number = -1
        if not 0 <= number <= 127:
            module.fail_json(msg='readers: %r is not a reader address (0-127)' % (address,))
        chosen.append(['--reader', str(number)])
    return chosen


def configuration_file(module):
    """The file on the host that tormelinctl reads: the one given, or the content written
    into the module's temporary folder."""
    if module.params['content'] is None:
        return module.params['src'] or module.params['path']
    path = os.path.join(module.tmpdir, 'configuration.hwg')
    with open(path, 'wb') as f:
        f.write(to_bytes(module.params['content'], errors='surrogate_or_strict'))
    return path


def diff_lines(readers, side):
    lines = []
    for reader in readers:
        for d in reader.get('differences') or []:
            name = '%s (%s)' % (d['label'], d['field']) if d.get('label') else d['field']
            lines.append('reader %s: %s = %s\n' % (reader.get('address'), name, d[side]))
    return ''.join(lines)


def main():
    argument_spec = dict(
        src=dict(type='path'),
        path=dict(type='path'),
        content=dict(type='str'),
        readers=dict(type='raw', default='all'),
        backup=dict(type='bool', default=True),
        backup_dir=dict(type='path'),
    )
    argument_spec.update(COMMON_ARGUMENT_SPEC)
    module = AnsibleModule(
        argument_spec=argument_spec,
        mutually_exclusive=[('src', 'path', 'content')],
        required_one_of=[('src', 'path', 'content')],
        supports_check_mode=True,
    )
    ctl = Tormelinctl(module)
    path = configuration_file(module)

    # Each choice checked first: readers that all hold the file are neither written nor backed up.
    runs = []
    for chosen in selections(module.params['readers'], module):
        doc, rc = ctl.run('check', path, *chosen)
        if rc not in (SUCCESS, DIFFERS):
            module.fail_json(msg=failure_message('check', doc, rc), readers=doc.get('readers', []),
                             backups=[], rc=rc, changed=False)
        runs.append((chosen, doc, rc))

    if not module.check_mode:
        apply_options = ['--backup-dir', module.params['backup_dir']] if module.params['backup_dir'] else []
        if not module.params['backup']:
            apply_options = ['--no-backup']
        applied = []
        for chosen, doc, rc in runs:
            if rc == DIFFERS:
                doc, rc = ctl.run('apply', path, *(chosen + apply_options))
            applied.append((chosen, doc, rc))
        runs = applied

    readers = [r for chosen, doc, rc in runs for r in doc.get('readers') or []]
    backups = [r['backup'] for r in readers if r.get('backup')]
    rc = max(rc for chosen, doc, rc in runs)
    changed = any(r.get('status') in ('differs', 'written') for r in readers)
    # check's status 1 (a reader differs) is no failure: said so, since Ansible takes a
    # result with a status other than 0 for a failure otherwise.
    result = dict(changed=changed, failed=False, readers=readers, backups=backups, rc=rc)
    if module._diff:
        result['diff'] = dict(before=diff_lines(readers, 'reader'), after=diff_lines(readers, 'file'))
    failed = [(doc, rc) for chosen, doc, rc in runs if rc not in (SUCCESS, DIFFERS)]
    if failed:
        result.pop('failed')
        module.fail_json(msg=' / '.join(failure_message('apply', doc, rc) for doc, rc in failed),
                         **result)
    module.exit_json(**result)


if __name__ == '__main__':
    main()
