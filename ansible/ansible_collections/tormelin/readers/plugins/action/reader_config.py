# -*- coding: utf-8 -*-
# Copyright: Tormelin project
# GNU General Public License v3.0+ (see LICENSE or https://www.gnu.org/licenses/gpl-3.0.txt)
# SPDX-License-Identifier: GPL-3.0-or-later

# reader_config's src is a file on the controller: it is copied into the task's temporary
# folder on the host, which the module reads and Ansible removes afterwards. Check mode copies
# it too, since tormelinctl check needs the file on the host; no reader is written then.

from __future__ import absolute_import, division, print_function
__metaclass__ = type

import os

from ansible.errors import AnsibleError, AnsibleActionFail
from ansible.module_utils.common.text.converters import to_native
from ansible.plugins.action import ActionBase


class ActionModule(ActionBase):

    TRANSFERS_FILES = True

    def run(self, tmp=None, task_vars=None):
        self._supports_check_mode = True
        result = super(ActionModule, self).run(tmp, task_vars)
        del tmp  # the connection's own temporary folder is used

        module_args = self._task.args.copy()
        # The file as the host gets it: for a vaulted src, a decrypted copy on the controller,
        # removed at the end of the task.
        real = None
        try:
            if module_args.get('src') is not None:
                try:
                    local = self._find_needle('files', module_args['src'])
                    real = self._loader.get_real_file(local)
                except AnsibleError as e:
                    raise AnsibleActionFail(to_native(e))
                shell = self._connection._shell
                # Its own name, so that what tormelinctl says of it names the file the user gave.
                remote = shell.join_path(shell.tmpdir, os.path.basename(local))
                self._transfer_file(real, remote)
                self._fixup_perms2((shell.tmpdir, remote))
                module_args['src'] = remote
            result.update(self._execute_module(module_name='tormelin.readers.reader_config',
                                               module_args=module_args, task_vars=task_vars))
        except AnsibleActionFail as e:
            result.update(e.result)
        finally:
            if real is not None:
                self._loader.cleanup_tmp_file(real)
            self._remove_tmp_path(self._connection._shell.tmpdir)
        return result
