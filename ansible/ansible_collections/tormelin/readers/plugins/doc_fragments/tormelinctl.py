# -*- coding: utf-8 -*-
# Copyright: Tormelin project
# GNU General Public License v3.0+ (see LICENSE or https://www.gnu.org/licenses/gpl-3.0.txt)
# SPDX-License-Identifier: GPL-3.0-or-later

# The options every module of the collection passes on to tormelinctl the same way.

from __future__ import absolute_import, division, print_function
__metaclass__ = type


class ModuleDocFragment(object):

    DOCUMENTATION = r'''
options:
  rs232:
    description:
      - Searches RS-232 readers on these COM ports instead of USB readers, as
        C(tormelinctl --rs232) does; C(FROM-TO) or one port.
    type: str
  tormelinctl:
    description:
      - The program on the managed host; a name without a slash is looked for on C(PATH).
    type: path
    default: tormelinctl
requirements:
  - C(tormelinctl) 4.4.1 or later (package C(tormelin)) on the managed host; an older one
    fails the host with "tormelinctl X is older than this collection needs (4.4.1 or later)"
notes:
  - Reads only the JSON document of C(tormelinctl --json), and only of the shape (C(schema))
    this collection knows; any other output fails the host with "unexpected output from
    tormelinctl" and the first 200 characters of it.
  - Both modules are in the action group C(tormelin.readers.readers), so C(module_defaults)
    sets their common options (I(tormelinctl), I(rs232)) once, as C(group/tormelin.readers.readers).
'''

    # Which readers of the host: every one, some by address, or some by position.
    READERS = r'''
options:
  readers:
    description:
      - C(all) for every reader attached, one reader address (0-127) or a list of them, as
        C(tormelinctl list) and M(tormelin.readers.reader_info) show them.
      - An address that several readers share (new readers all have address 0) fails the
        host with a message saying so; choose such readers by I(index).
    type: list
    elements: str
    default: [all]
  index:
    description:
      - The readers at these positions in the host's list of readers (0, 1, ...), as
        C(tormelinctl list) and M(tormelin.readers.reader_info) show them, instead of
        I(readers).
      - A position tells readers apart that share an address.
    type: list
    elements: int
    version_added: "1.1.0"
'''
