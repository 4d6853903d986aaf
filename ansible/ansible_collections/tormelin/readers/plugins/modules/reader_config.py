#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: Tormelin project
# GNU General Public License v3.0+ (see LICENSE or https://www.gnu.org/licenses/gpl-3.0.txt)
# SPDX-License-Identifier: GPL-3.0-or-later

from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
---
module: reader_config
short_description: The host's proximity-card readers hold a configuration file
description:
  - Makes the Velcon and Orvane Diriva keyboard-wedge proximity-card readers attached to the
    managed host hold a Tormelin configuration file (C(.hwg), 47 lines).
  - Runs C(tormelinctl check) on the host for the readers chosen and, when the task is not in
    check mode, C(tormelinctl apply) for the readers that differ from the file (in one run
    when every reader checked differs, else each by its position), so that only the readers
    written are backed up; each is read back.
  - On a host whose chosen readers all hold the file already, nothing is written and no
    backup is saved, so a second run with the same file reports no change.
  - Each warning of C(tormelinctl) for a reader (the write stores 0 for LED colour words no
    configuration file holds; a backup taken from other firmware) is shown under the host in
    the play, and kept in that reader's I(warnings).
version_added: "1.0.0"
author:
  - Tormelin project (@tormelin)
options:
  src:
    description:
      - A configuration file on the controller, copied to the host for the run (as
        M(ansible.builtin.copy) does) and removed after it. A file encrypted with Ansible
        Vault is decrypted on the controller; the decrypted copy is removed at the end of the
        task.
      - A relative path is looked for in the role's or the playbook's C(files/) folder.
      - Exactly one of I(src), I(path) and I(content) is given.
    type: path
  path:
    description:
      - A configuration file already on the managed host, such as a reader's backup.
      - Exactly one of I(src), I(path) and I(content) is given.
    type: path
  content:
    description:
      - The configuration file's text.
      - Exactly one of I(src), I(path) and I(content) is given.
    type: str
  backup:
    description:
      - Saves the configuration of each reader that is written, as a configuration file,
        before writing to it.
      - Each reader's backup is its I(backup_file); one is restored by using it as I(path).
    type: bool
    default: true
  backup_dir:
    description:
      - The folder of the backups on the host.
      - Without it, C($XDG_DATA_HOME/tormelin/backups/) of the user the task runs as
        (usually C(~/.local/share/tormelin/backups/)).
      - Used only when I(backup=true).
    type: path
  card_format:
    description:
      - A card format, by the name C(tormelinctl) knows it by. The file's four bit counts are
        replaced by the format's before the readers are compared and written (the file itself
        is not changed), as C(tormelinctl check) and C(apply) do with C(--card-format).
      - A format a reader cannot be set for fails the host with C(tormelinctl)'s reason.
    type: str
extends_documentation_fragment:
  - tormelin.readers.tormelinctl
  - tormelin.readers.tormelinctl.readers
  - ansible.builtin.action_common_attributes
  - ansible.builtin.action_common_attributes.flow
attributes:
  action:
    support: full
    details: The action plugin copies I(src) to the host.
  action_group:
    description: Use C(group/tormelin.readers.readers) in C(module_defaults) to set its options.
    support: full
    membership:
      - tormelin.readers.readers
  async:
    support: none
  bypass_host_loop:
    support: none
  check_mode:
    description: Runs C(tormelinctl check) alone; nothing is written to any reader and no backup is saved.
    support: full
  diff_mode:
    description: One line for each field that differs on each reader, with the field's caption and name.
    support: full
  platform:
    platforms: posix
  vault:
    description: Can decrypt a file encrypted with Ansible Vault.
    support: full
    details: I(src) may be encrypted; its decrypted copy on the controller is removed at the end of the task.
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
  register: configured

- name: Readers 2 and 5 hold a file already on the host, backups kept in a folder of the site
  tormelin.readers.reader_config:
    path: /etc/tormelin/site-a.hwg
    readers: [2, 5]
    backup_dir: /var/backups/tormelin

- name: New readers, all still at address 0, chosen by their positions
  tormelin.readers.reader_config:
    src: site-a.hwg
    index: [0, 1]

- name: The RS-232 reader on COM3 holds the file, without a backup
  tormelin.readers.reader_config:
    src: till.hwg
    rs232: "3"
    backup: false

- name: The readers read 35-bit Corporate cards, the rest as the site's file says
  tormelin.readers.reader_config:
    src: site-a.hwg
    card_format: C1k35s

- name: Put reader 2's old configuration back from its own backup
  tormelin.readers.reader_config:
    path: "{{ (configured.readers | selectattr('address', 'equalto', 2) | first).backup_file }}"
    readers: 2
    backup: false
'''

RETURN = r'''
readers:
  description:
    - Each reader chosen, in the order C(tormelinctl) found them, as C(tormelinctl) last
      reported it (C(apply) for a reader that was written, C(check) for the others).
  returned: always
  type: list
  elements: dict
  contains:
    address:
      description: The reader's address, or null when the reader could not be asked.
      type: int
      sample: 2
    index:
      description: The reader's position in the host's list of readers, from 0.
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
      description: The firmware version in one word, C(unknown) when the reader gives none.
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
      contains:
        field:
          description: The field's name (the control's).
          type: str
        label:
          description: The field's caption on Tormelin's window, empty where it has none.
          type: str
        file:
          description: The file's value.
          type: str
        reader:
          description: The reader's value.
          type: str
    backup_file:
      description: The backup saved on the host before this reader was written, or null.
      type: str
      sample: /root/.local/share/tormelin/backups/20261215-101500-123-reader2-index0-v05.61.hwg
    backup:
      description: The same as I(backup_file), as C(tormelinctl) names it.
      type: str
      sample: /root/.local/share/tormelin/backups/20261215-101500-123-reader2-index0-v05.61.hwg
    warnings:
      description:
        - What the write could not do as the file or the backup says, though it went on (each
          also shown as a warning of the task).
      returned: when C(tormelinctl) gave a warning for the reader
      type: list
      elements: str
      sample:
        - the reader holds LED colour words (Red 3, Green 5) with SDK Controls LED (bAppCtrlsLED)
          off; no configuration file holds them (its backup neither), and the write stores 0 for them
    reason:
      description: Why the reader failed, in words.
      returned: when the reader failed
      type: str
      sample: "the write failed; the reader keeps its configuration (WriteCfg failed with code 1048586: ...)"
    failure:
      description:
        - The reader library's call that failed, C(function) and C(code) (both null when no
          library call failed) with its C(meaning).
      returned: when the reader failed
      type: dict
      sample: {"function": "WriteCfg", "code": 1048586, "meaning": "the reader could not store it"}
    messages:
      description: The messages C(tormelinctl) printed for this reader, each with C(title) and C(text).
      type: list
      elements: dict
      sample: []
backups:
  description: The backup files written on the host, the I(backup_file) of each reader written, in reader order.
  returned: always
  type: list
  elements: str
  sample: [/root/.local/share/tormelin/backups/20261215-101500-123-reader2-index0-v05.61.hwg]
rc:
  description:
    - The exit status of C(tormelinctl) that stands for the task, the worst of the runs that
      count. In check mode, C(check)'s (1 when a reader differs). Otherwise C(apply)'s for
      the readers written and C(check)'s for the others (0 when every reader holds the file,
      5 when a reader failed).
  returned: always
  type: int
  sample: 0
'''

import os

from ansible.module_utils.basic import AnsibleModule
from ansible.module_utils.common.text.converters import to_bytes
from ansible_collections.tormelin.readers.plugins.module_utils.tormelinctl import (
    COMMON_ARGUMENT_SPEC, DIFFERS, FAILED, READER_CHOICE_EXCLUSIVE, READER_CHOICE_SPEC, SUCCESS,
    Tormelinctl, failure_message, reader_choice, reason, warn_of)


def selections(module):
    """tormelinctl's reader choice for each check: --all once, or one run for each address
    (--reader) or position (--index) asked for."""
    kind, values = reader_choice(module)
    if kind == 'all':
        return [['--all']]
    option = '--index' if kind == 'index' else '--reader'
    return [[option, str(value)] for value in values]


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


def batches(chosen, checked):
    """The apply runs for the readers one check found: the check's own choice when every one
    of them differs (one run, one hold of the run lock), else each reader that differs by its
    position, so that a reader that holds the file is neither written nor backed up."""
    differing = [r for r in checked if r['status'] == 'differs']
    if differing and len(differing) == len(checked):
        return [(chosen, differing)]
    return [(['--index', str(r['index'])], [r]) for r in differing]


def applied(ctl, doc, rc, batch):
    """The readers of one apply run, each in place of its check; a reader the run does not
    report (unplugged since the check) failed with the run's reason, unless the run claims
    success, which the host does not take."""
    by_index = dict((r['index'], r) for r in doc['readers'])
    if rc == SUCCESS and any(r['index'] not in by_index for r in batch):
        ctl.unexpected('a successful apply without the reader it was run for')
    return [by_index.get(r['index']) or dict(r, status='failed', differences=[], reason=reason(doc))
            for r in batch]


def main():
    argument_spec = dict(
        src=dict(type='path'),
        path=dict(type='path'),
        content=dict(type='str'),
        backup=dict(type='bool', default=True),
        backup_dir=dict(type='path'),
        card_format=dict(type='str'),
    )
    argument_spec.update(READER_CHOICE_SPEC)
    argument_spec.update(COMMON_ARGUMENT_SPEC)
    module = AnsibleModule(
        argument_spec=argument_spec,
        mutually_exclusive=[('src', 'path', 'content')] + READER_CHOICE_EXCLUSIVE,
        required_one_of=[('src', 'path', 'content')],
        supports_check_mode=True,
    )
    ctl = Tormelinctl(module)
    path = configuration_file(module)
    card_format = ['--card-format', module.params['card_format']] if module.params['card_format'] else []

    # Checked first: a reader that holds the file is neither written nor backed up.
    checks = []
    failures = []
    counted = []
    for chosen in selections(module):
        doc, rc = ctl.run('check', path, *(chosen + card_format))
        if rc not in (SUCCESS, DIFFERS, FAILED):
            module.fail_json(msg=failure_message('check', doc, rc), readers=doc['readers'],
                             backups=[], rc=rc, changed=False)
        if rc == DIFFERS and not any(r['status'] == 'differs' for r in doc['readers']):
            ctl.unexpected('check differs, but no reader does')
        if rc == FAILED:
            failures.append(failure_message('check', doc, rc))
        checks.append((chosen, doc['readers']))
        counted.append(rc)

    readers = [r for chosen, checked in checks for r in checked]
    if not module.check_mode and any(r['status'] == 'differs' for r in readers):
        if not module.params['backup']:
            apply_options = ['--no-backup']
        elif module.params['backup_dir']:
            apply_options = ['--backup-dir', module.params['backup_dir']]
        else:
            apply_options = []
        counted = [rc for rc in counted if rc != DIFFERS]
        done = {}
        for chosen, checked in checks:
            for choice, batch in batches(chosen, checked):
                doc, rc = ctl.run('apply', path, *(choice + apply_options + card_format))
                for before, after in zip(batch, applied(ctl, doc, rc, batch)):
                    done[id(before)] = after
                    ctl.changed = ctl.changed or after['status'] == 'written'
                if rc != SUCCESS:
                    failures.append(failure_message('apply', doc, rc))
                counted.append(rc)
        readers = [done.get(id(r), r) for r in readers]

    for reader in readers:
        reader['backup_file'] = reader.get('backup')
    warn_of(module, readers)
    backups = [r['backup_file'] for r in readers if r['backup_file']]
    changed = any(r['status'] in ('differs', 'written') for r in readers)
    # check's status 1 (a reader differs) is no failure: said so, since Ansible takes a
    # result with a status other than 0 for a failure otherwise.
    result = dict(changed=changed, failed=False, readers=readers, backups=backups, rc=max(counted))
    if module._diff:
        result['diff'] = dict(before=diff_lines(readers, 'reader'), after=diff_lines(readers, 'file'))
    if failures:
        result.pop('failed')
        module.fail_json(msg=' / '.join(failures), **result)
    module.exit_json(**result)


if __name__ == '__main__':
    main()
