#!/usr/bin/python
# -*- coding: utf-8 -*-

from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
---
module: reader_info
short_description: The proximity-card readers attached to the host
description:
  - Lists the Velcon and Orvane Diriva keyboard-wedge proximity-card readers attached to the
    managed host, for reports and conditions, and with I(configuration=true) what each holds.
  - Runs C(tormelinctl list) and, for the configuration, C(tormelinctl show) for each reader;
    reads only their JSON documents. Never writes to a reader.
  - Fails the host when no reader is attached or another run holds the run lock.
version_added: "1.0.0"
author:
  - Tormelin project (@tormelin)
options:
  configuration:
    description:
      - Reads each reader's configuration too, into the C(fields) and C(content) of
        each reader returned.
    type: bool
    default: false
extends_documentation_fragment:
  - tormelin.readers.tormelinctl
attributes:
  check_mode:
    description: Reads only; runs the same in check mode.
    support: full
  diff_mode:
    description: Changes nothing, so shows no difference.
    support: none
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

- name: What each reader holds
  tormelin.readers.reader_info:
    configuration: true
  register: held

- name: The hold time of the first reader
  ansible.builtin.debug:
    msg: "{{ (held.readers[0].fields | selectattr('field', 'eq', 'iIDHoldTO') | first).value }} ms"
'''

RETURN = r'''
readers:
  description: Each reader attached, in the order tormelinctl found them.
  returned: always
  type: list
  elements: dict
  contains:
    address:
      description: The reader's address (0-127).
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
      description: The firmware version in one word.
      type: str
      sample: v05.61
    fields:
      description: Each field of the reader's configuration, in the file's order.
      returned: when I(configuration=true)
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
      returned: when I(configuration=true)
      type: str
'''

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.tormelin.readers.plugins.module_utils.tormelinctl import (
    COMMON_ARGUMENT_SPEC, SUCCESS, Tormelinctl, failure_message)


def checked(module, command, doc, rc):
    if rc != SUCCESS:
        module.fail_json(msg=failure_message(command, doc, rc), readers=doc.get('readers', []),
                         rc=rc)
    return doc


def main():
    argument_spec = dict(configuration=dict(type='bool', default=False))
    argument_spec.update(COMMON_ARGUMENT_SPEC)
    module = AnsibleModule(argument_spec=argument_spec, supports_check_mode=True)
    ctl = Tormelinctl(module)

    readers = checked(module, 'list', *ctl.run('list'))['readers']
    # Addresses need not be unique: a reader is chosen by its place where tormelinctl gives it.
    by_index = all('index' in reader for reader in readers)
    for position, reader in enumerate(readers):
        reader.setdefault('index', position)
    if module.params['configuration']:
        for reader in readers:
            choice = (['--index', str(reader['index'])] if by_index
                      else ['--reader', str(reader['address'])])
            shown = checked(module, 'show', *ctl.run('show', *choice))
            reader['fields'] = shown.get('fields', [])
            reader['content'] = shown.get('configuration', '')
    module.exit_json(changed=False, readers=readers)


if __name__ == '__main__':
    main()
