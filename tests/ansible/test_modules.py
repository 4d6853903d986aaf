#!/usr/bin/python3
"""The collection's modules run as Ansible runs them on a host (the module file with its
arguments file, its main() answering one JSON object), against a stand-in tormelinctl that
answers each run with a chosen output and exit status: what the modules make of what
tormelinctl says, above all of what they must not take for success.

Usage: test_modules.py SOURCE_DIR
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR = os.path.abspath(sys.argv[1])
HERE = os.path.dirname(os.path.abspath(__file__))
COLLECTIONS = os.path.join(SOURCE_DIR, 'ansible')
MODULES = os.path.join(COLLECTIONS, 'ansible_collections', 'tormelin', 'readers', 'plugins',
                       'modules')
STANDIN = os.path.join(HERE, 'standin_tormelinctl.py')
SITE = '/srv/site.hwg'
BACKUP = '/b/20261215-101500-123-reader5-index1-v05.61.hwg'
LED = ('the reader holds LED colour words (Red 3, Green 5) with SDK Controls LED (bAppCtrlsLED) '
       'off; no configuration file holds them (its backup neither), and the write stores 0 for them')
DIFFERENCE = {'field': 'iIDHoldTO', 'label': 'Data is valid for', 'file': '1234', 'reader': '900'}


def doc(command, status, readers, schema=1, **keys):
    """A document as tormelinctl --json writes it."""
    document = {'command': command, 'status': status, 'readers': readers, 'messages': []}
    if schema is not None:
        document['schema'] = schema
    document.update(keys)
    return json.dumps(document)


def reader(index, address, status, **keys):
    r = {'index': index, 'address': address, 'kind': 'usb', 'port': '', 'firmware': 'v05.61',
         'status': status, 'differences': [DIFFERENCE] if status == 'differs' else [],
         'backup': None, 'messages': []}
    r.update(keys)
    return r


WRITE_FAILED = 'the write failed; the reader keeps its configuration (WriteCfg failed with code 1048586)'
FAILURE = {'function': 'WriteCfg', 'code': 1048586, 'meaning': 'the reader could not store it'}

# name: (module, arguments, [(exit status, output) of each run], the runs' arguments,
#        {key path: value} of the result, words its msg holds)
TABLE = {
    'warnings reach the play; only the reader that differs is written and backed up': (
        'reader_config', {'path': SITE},
        [(1, doc('check', 1, [reader(0, 2, 'equal'), reader(1, 5, 'differs')])),
         (0, doc('apply', 0, [reader(1, 5, 'written', backup=BACKUP, warnings=[LED])]))],
        ['--json check %s --all' % SITE, '--json apply %s --index 1' % SITE],
        {'failed': False, 'changed': True, 'rc': 0, 'warnings': ['reader 5 (index 1): ' + LED],
         'readers.1.warnings': [LED], 'readers.1.backup_file': BACKUP, 'backups': [BACKUP],
         'readers.0.backup_file': None, 'readers.0.status': 'equal'},
        []),
    'readers by position': (
        'reader_config', {'path': SITE, 'index': [1], 'backup_dir': '/b'},
        [(1, doc('check', 1, [reader(1, 0, 'differs')])),
         (0, doc('apply', 0, [reader(1, 0, 'written', backup=BACKUP)]))],
        ['--json check %s --index 1' % SITE, '--json apply %s --index 1 --backup-dir /b' % SITE],
        {'failed': False, 'changed': True, 'readers.0.backup_file': BACKUP},
        []),
    'an empty list of readers': (
        'reader_config', {'path': SITE, 'readers': []},
        [],
        [],
        {'failed': True},
        ["readers: 'all', an address or a list of addresses is needed"]),
    'a JSON array': (
        'reader_info', {},
        [(0, '[]\n')],
        ['--json list'],
        {'failed': True, 'msg': 'unexpected output from tormelinctl: []'},
        []),
    'an empty object after a check that differs': (
        'reader_config', {'path': SITE},
        [(1, doc('check', 1, [reader(0, 2, 'differs')])), (0, '{}\n')],
        ['--json check %s --all' % SITE, '--json apply %s --all' % SITE],
        {'failed': True, 'msg': 'unexpected output from tormelinctl: {}'},
        []),
    'every reader checked differs: one run writes them all': (
        'reader_config', {'path': SITE, 'backup': False},
        [(1, doc('check', 1, [reader(0, 2, 'differs'), reader(1, 5, 'differs')])),
         (0, doc('apply', 0, [reader(0, 2, 'written'), reader(1, 5, 'written')]))],
        ['--json check %s --all' % SITE, '--json apply %s --all --no-backup' % SITE],
        {'failed': False, 'changed': True, 'rc': 0, 'backups': [], 'readers.1.status': 'written'},
        []),
    'a run that claims success without the reader it was run for': (
        'reader_config', {'path': SITE},
        [(1, doc('check', 1, [reader(0, 2, 'differs'), reader(1, 5, 'equal')])),
         (0, doc('apply', 0, []))],
        ['--json check %s --all' % SITE, '--json apply %s --index 0' % SITE],
        {'failed': True},
        ['unexpected output from tormelinctl: {']),
    'a check that differs without a reader that differs': (
        'reader_config', {'path': SITE},
        [(1, doc('check', 1, [reader(0, 2, 'equal')]))],
        ['--json check %s --all' % SITE],
        {'failed': True, 'changed': False},
        ['unexpected output from tormelinctl: {']),
    'output not understood after a reader was written: the host still changed': (
        'reader_config', {'path': SITE},
        [(1, doc('check', 1, [reader(0, 2, 'differs'), reader(1, 5, 'differs'), reader(2, 7, 'equal')])),
         (0, doc('apply', 0, [reader(0, 2, 'written')])),
         (0, 'Segmentation fault')],
        ['--json check %s --all' % SITE, '--json apply %s --index 0' % SITE,
         '--json apply %s --index 1' % SITE],
        {'failed': True, 'changed': True, 'msg': 'unexpected output from tormelinctl: Segmentation fault'},
        []),
    'a long output is quoted by its first 200 characters': (
        'reader_info', {},
        [(0, 'x' * 300)],
        ['--json list'],
        {'failed': True, 'msg': 'unexpected output from tormelinctl: ' + 'x' * 200 + '...'},
        []),
    'a tormelinctl older than the collection': (
        'reader_config', {'path': SITE},
        [(1, doc('check', 1, [reader(0, 2, 'differs')], schema=None)), (0, 'tormelinctl 4.3.0\n')],
        ['--json check %s --all' % SITE, '--version --json'],
        {'failed': True, 'msg': 'tormelinctl 4.3.0 is older than this collection needs (4.4.1 or later)'},
        []),
    'exit 2 for an address several readers share': (
        'reader_config', {'path': SITE, 'readers': 0},
        [(2, doc('check', 2, [], reason='The readers at index 0, 1 share address 0: choose one '
                                        'with --index N.'))],
        ['--json check %s --reader 0' % SITE],
        {'failed': True},
        ['several readers of this host share address 0', 'the option index', 'index 0, 1']),
    'a partial exit 5: the other reader is still written': (
        'reader_config', {'path': SITE},
        [(1, doc('check', 1, [reader(0, 2, 'differs'), reader(1, 5, 'differs'), reader(2, 7, 'equal')])),
         (0, doc('apply', 0, [reader(0, 2, 'written', backup='/b/r2.hwg')])),
         (5, doc('apply', 5, [reader(1, 5, 'failed', backup=BACKUP, reason=WRITE_FAILED,
                                     failure=FAILURE)]))],
        ['--json check %s --all' % SITE, '--json apply %s --index 0' % SITE,
         '--json apply %s --index 1' % SITE],
        {'failed': True, 'changed': True, 'rc': 5, 'readers.0.status': 'written',
         'readers.1.status': 'failed', 'readers.1.failure': FAILURE,
         'backups': ['/b/r2.hwg', BACKUP]},
        ['tormelinctl apply: a reader failed: reader 5: ' + WRITE_FAILED]),
    'no reader for reader_info': (
        'reader_info', {},
        [(4, doc('list', 4, [], messages=[{'title': 'tormelinctl', 'text': 'no USB reader found'}]))],
        ['--json list'],
        {'failed': False, 'changed': False, 'readers': [], 'reason': 'no USB reader found', 'rc': 4},
        []),
    'reader_info: a reader that cannot be shown is listed as failed, the other in full': (
        'reader_info', {'configuration': True},
        [(0, doc('list', 0, [reader(0, 2, 'found'), reader(1, 5, 'found')])),
         (0, doc('show', 0, [reader(0, 2, 'read')], configuration='"0"\r\n', fields=[])),
         (5, doc('show', 5, [reader(1, 5, 'failed', reason='could not be read: GetTimeParms failed')]))],
        ['--json list', '--json show --index 0', '--json show --index 1'],
        {'failed': False, 'readers.0.failed': False, 'readers.0.content': '"0"\r\n',
         'readers.1.failed': True, 'readers.1.reason': 'could not be read: GetTimeParms failed'},
        []),
}


def at(result, path):
    for key in path.split('.'):
        result = result[int(key)] if isinstance(result, list) else result[key]
    return result


class TestModules(unittest.TestCase):
    maxDiff = None

    def run_module(self, module, arguments, plan):
        """The module's result and the stand-in's runs."""
        work = tempfile.mkdtemp(prefix='tormelin-modules-')
        self.addCleanup(shutil.rmtree, work)
        paths = {name: os.path.join(work, name) for name in ('args.json', 'plan.json', 'calls')}
        with open(paths['plan.json'], 'w') as f:
            json.dump(plan, f)
        with open(paths['args.json'], 'w') as f:
            json.dump({'ANSIBLE_MODULE_ARGS': dict(arguments, tormelinctl=STANDIN,
                                                   _ansible_remote_tmp=work)}, f)
        env = dict(os.environ, PYTHONPATH=COLLECTIONS, STANDIN_PLAN=paths['plan.json'],
                   STANDIN_CALLS=paths['calls'])
        done = subprocess.run([sys.executable, os.path.join(MODULES, module + '.py'),
                               paths['args.json']],
                              capture_output=True, text=True, timeout=60, env=env, cwd=work)
        try:
            result = json.loads(done.stdout)
        except ValueError:
            self.fail('the module gave no JSON object (a traceback?): %s%s' % (done.stdout, done.stderr))
        calls = []
        if os.path.exists(paths['calls']):
            with open(paths['calls']) as f:
                calls = f.read().splitlines()
        return result, calls

    def test_what_tormelinctl_says(self):
        for name, (module, arguments, plan, runs, expected, words) in TABLE.items():
            with self.subTest(name):
                result, calls = self.run_module(module, arguments, plan)
                self.assertEqual(calls, runs, result)
                found = {}
                for path in expected:
                    try:
                        found[path] = at(result, path)
                    except (KeyError, IndexError):
                        found[path] = '(missing)'
                self.assertEqual(found, expected, result)
                for word in words:
                    self.assertIn(word, result['msg'])


if __name__ == '__main__':
    try:
        import ansible.module_utils.basic  # noqa: F401 (the modules' own library)
    except ImportError:
        print('ansible-core is not installed: skipped')
        sys.exit(77)
    unittest.main(argv=sys.argv[:1], verbosity=2)
