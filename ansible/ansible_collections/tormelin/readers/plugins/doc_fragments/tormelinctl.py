# -*- coding: utf-8 -*-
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
  - C(tormelinctl) (package C(tormelin)) on the managed host
'''
