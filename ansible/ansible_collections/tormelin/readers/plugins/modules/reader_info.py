#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: Tormelin project
# GNU General Public License v3.0+ (see LICENSE or https://www.gnu.org/licenses/gpl-3.0.txt)
# SPDX-License-Identifier: GPL-3.0-or-later

from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
---
module: reader_info
short_description: The proximity-card readers attached to the host
description:
  - Lists the Velcon and Orvane Diriva keyboard-wedge proximity-card readers attached to the
    managed host, for reports and conditions, and with I(configuration=true) what each holds.
  - Runs C(tormelinctl list) and, for the configuration, C(tormelinctl show) for each reader
    by its position; reads only their JSON documents. Never writes to a reader.
  - A host without any reader is no failure; it has no reader (I(readers) is empty), and
    I(reason) says what C(tormelinctl) found. A reader that cannot be asked or shown is
    listed with I(failed=true) and its I(reason), the others in full. The host fails only
    when C(tormelinctl) cannot run or gives output this collection does not understand.
version_added: "1.0.0"
author:
  - Tormelin project (@tormelin)
options:
  configuration:
    description:
      - Reads each reader's configuration too, into the I(fields) and I(content) of
        each reader returned.
    type: bool
    default: false
extends_documentation_fragment:
  - tormelin.readers.tormelinctl
  - tormelin.readers.tormelinctl.readers
  - ansible.builtin.action_common_attributes
attributes:
  action_group:
    description: Use C(group/tormelin.readers.readers) in C(module_defaults) to set its options.
    support: full
    membership:
      - tormelin.readers.readers
  check_mode:
    description: Reads only; runs the same in check mode.
    support: full
  diff_mode:
    description: Changes nothing, so has no difference to show.
    support: N/A
  platform:
    platforms: posix
seealso:
  - module: tormelin.readers.reader_config
'''

EXAMPLES = r'''
- name: The readers of each workstation
  tormelin.readers.reader_info:
  register: found

- name: A report line for each reader
  ansible.builtin.debug:
    msg: "{{ inventory_hostname }} reader {{ item.address }}: {{ item.kind }} {{ item.firmware }}"
  loop: "{{ found.readers }}"

- name: The workstations without a reader
  ansible.builtin.debug:
    msg: "{{ inventory_hostname }}: {{ found.reason }}"
  when: found.readers | length == 0

- name: What each reader holds
  tormelin.readers.reader_info:
    configuration: true
  register: held

- name: The hold time of the first reader
  ansible.builtin.debug:
    msg: "{{ (held.readers[0].fields | selectattr('field', 'eq', 'iIDHoldTO') | first).value }} ms"

- name: The readers that could not be shown, and why
  ansible.builtin.debug:
    msg: "reader at index {{ item.index }}: {{ item.reason }}"
  loop: "{{ held.readers | selectattr('failed') }}"
'''

RETURN = r'''
readers:
  description:
    - Each reader attached (of those chosen by I(readers) or I(index)), in the order
      C(tormelinctl) found them; empty on a host without any.
  returned: always
  type: list
  elements: dict
  contains:
    address:
      description: The reader's address (0-127), or null when the reader could not be asked.
      type: int
      sample: 2
    index:
      description: The reader's position in the list, from 0.
      type: int
      sample: 0
    kind:
      description: C(usb) or C(rs232).
      type: str
      sample: usb
    port:
      description: The COM number of an RS-232 reader, empty for USB.
      type: str
      sample: "3"
    firmware:
      description: The firmware version in one word, C(unknown) when the reader gives none.
      type: str
      sample: v05.61
    failed:
      description: Whether the reader could not be asked (or, with I(configuration=true), read).
      type: bool
      sample: false
    reason:
      description: Why the reader could not be asked or read, in words.
      returned: when I(failed=true)
      type: str
      sample: "could not be read: ... (GetTimeParms failed with code 5: ...)"
    failure:
      description:
        - The reader library's call that failed, C(function) and C(code) (both null when no
          library call failed) with its C(meaning).
      returned: when I(failed=true) and C(tormelinctl) names the call
      type: dict
      sample: {"function": "GetTimeParms", "code": 5, "meaning": "..."}
    fields:
      description: Each field of the reader's configuration, in the file's order.
      returned: when I(configuration=true) and the reader was read
      type: list
      elements: dict
      contains:
        field:
          description: The field's name, as in tormelinctl's differences.
          type: str
          sample: iIDHoldTO
        label:
          description: The field's caption on Tormelin's window, empty where it has none.
          type: str
          sample: Data is valid for
        value:
          description: The field's value, as the configuration file holds it.
          type: str
          sample: "900"
    content:
      description: The reader's configuration as a configuration file (47 lines).
      returned: when I(configuration=true) and the reader was read
      type: str
reason:
  description:
    - Why no reader is listed, as C(tormelinctl) said it (no reader attached, the readers
      could not be counted, another run holds the run lock).
  returned: when C(tormelinctl list) found no reader
  type: str
  sample: no USB reader found
messages:
  description: The messages C(tormelinctl list) printed outside any reader, each with C(title) and C(text).
  returned: always
  type: list
  elements: dict
  sample: [{"title": "tormelinctl", "text": "no USB reader found"}]
rc:
  description: The exit status of C(tormelinctl list) (4 when no reader is attached, 5 when one could not be asked).
  returned: always
  type: int
  sample: 0
'''

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.tormelin.readers.plugins.module_utils.tormelinctl import (
    COMMON_ARGUMENT_SPEC, NO_READER, READER_CHOICE_EXCLUSIVE, READER_CHOICE_SPEC, SUCCESS,
    FAILED, Tormelinctl, reader_choice, reason, warn_of)

# The keys of tormelinctl's reader that describe the reader (the rest is a command's outcome).
_DESCRIPTION = ('index', 'address', 'kind', 'port', 'firmware')


def described(reader):
    """The reader as this module returns it: what it is, and why it failed when it did."""
    result = dict((key, reader.get(key)) for key in _DESCRIPTION)
    result['failed'] = reader['status'] == 'failed'
    if result['failed']:
        result['reason'] = reason(reader)
        if reader.get('failure') is not None:
            result['failure'] = reader['failure']
    return result


def chosen(readers, module):
    kind, values = reader_choice(module)
    if kind == 'all':
        return readers
    key = 'index' if kind == 'index' else 'address'
    return [r for r in readers if r[key] in values]


def show(ctl, reader):
    """Reads the reader's configuration into it; a reader that cannot be shown is failed with
    why, and the others go on."""
    doc, rc = ctl.run('show', '--index', str(reader['index']))
    if rc == SUCCESS:
        if not isinstance(doc.get('configuration'), str) or not isinstance(doc.get('fields'), list):
            ctl.unexpected('a successful show without the configuration')
        reader.update(fields=doc['fields'], content=doc['configuration'])
        return
    failed = [r for r in doc['readers'] if r['status'] == 'failed']
    reader.update(failed=True, reason=reason(failed[0] if failed else doc))
    if failed and failed[0].get('failure') is not None:
        reader['failure'] = failed[0]['failure']


def main():
    argument_spec = dict(configuration=dict(type='bool', default=False))
    argument_spec.update(READER_CHOICE_SPEC)
    argument_spec.update(COMMON_ARGUMENT_SPEC)
    module = AnsibleModule(argument_spec=argument_spec, mutually_exclusive=READER_CHOICE_EXCLUSIVE,
                           supports_check_mode=True)
    ctl = Tormelinctl(module)

    doc, rc = ctl.run('list')
    # tormelinctl's status 4 (no reader) or 5 (a reader could not be asked) is no failure of
    # the host: said so, since Ansible takes a status other than 0 for one otherwise.
    result = dict(changed=False, failed=False, rc=rc, messages=doc.get('messages', []))
    if rc == NO_READER or not doc['readers']:
        # A host without a reader is an answer, not a failure.
        texts = [m['text'] for m in result['messages'] if m.get('text')]
        # tormelinctl's own word on it comes last, after what the reader library said.
        result.update(readers=[], reason=doc.get('reason') or (texts[-1] if texts else 'no reader'))
        if doc.get('failure') is not None:
            module.warn('the readers could not be listed: %s' % reason(doc))
        module.exit_json(**result)
    if rc not in (SUCCESS, FAILED):
        ctl.unexpected('list ended with status %d' % rc)
    readers = [described(r) for r in chosen(doc['readers'], module)]
    if module.params['configuration']:
        for reader in readers:
            if not reader['failed']:
                show(ctl, reader)
    warn_of(module, doc['readers'])
    module.exit_json(readers=readers, **result)


if __name__ == '__main__':
    main()
