#!/usr/bin/python3
"""The collection tormelin.readers driven by the real ansible-playbook over a fleet on this
machine: four hosts with a local connection and one over ssh to an sshd started here, each
with its own simulated readers, state, run lock and folders. The steps build on each other:
check, apply, apply again, failures, then the readers' report.

Usage: test_playbook.py BIN_DIR SOURCE_DIR (tormelinctl and the simulator are in BIN_DIR).
"""

import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

BIN_DIR, SOURCE_DIR = (os.path.abspath(p) for p in sys.argv[1:3])
HERE = os.path.dirname(os.path.abspath(__file__))
SCENARIOS = os.path.join(SOURCE_DIR, 'readersim', 'scenarios')
LOCAL_HOSTS = ['desk1', 'desk2', 'till1', 'clock1']
SSH_HOST = 'remote1'
HOSTS = LOCAL_HOSTS + [SSH_HOST]
# Every wait is bounded: a run that hangs fails instead of holding the suite.
PLAYBOOK_TIMEOUT = 240
SSHD_START_TIMEOUT = 30
SANITIZER_VARIABLES = ('ASAN_OPTIONS', 'LSAN_OPTIONS', 'UBSAN_OPTIONS')


def run(command, timeout=60, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, timeout=timeout, **kwargs)


def hwg_with(template, replaced):
    """The 47 lines of template with the lines (numbered from 1) replaced, each ending CR LF
    as the program writes them."""
    lines = template.splitlines()
    for number, text in replaced.items():
        lines[number - 1] = text
    return '\r\n'.join(lines) + '\r\n'


class Sshd:
    """sshd on 127.0.0.1 on a free port, with its own host key, authorized key and
    configuration in a folder; ends by itself after ten minutes should this test die."""

    def __init__(self, folder):
        self.folder = folder
        os.makedirs(folder)
        for key in ('host_key', 'client_key'):
            run(['ssh-keygen', '-q', '-t', 'ed25519', '-N', '', '-f', self.path(key)], check=True)
        shutil.copy(self.path('client_key.pub'), self.path('authorized_keys'))
        # As root, sshd wants its privilege separation folder.
        if os.geteuid() == 0:
            os.makedirs('/run/sshd', exist_ok=True)
        self.process = None
        # A port found free may be taken before sshd binds it: then another is tried.
        for _ in range(5):
            self.port = self.free_port()
            if self.start():
                return
        raise RuntimeError('sshd did not start: %s' % self.log())

    def path(self, name):
        return os.path.join(self.folder, name)

    def log(self):
        with open(self.path('sshd.log')) as f:
            return f.read()

    @staticmethod
    def free_port():
        with socket.socket() as s:
            s.bind(('127.0.0.1', 0))
            return s.getsockname()[1]

    def start(self):
        config = self.path('sshd_config')
        with open(config, 'w') as f:
            f.write('\n'.join([
                'Port %d' % self.port,
                'ListenAddress 127.0.0.1',
                'HostKey %s' % self.path('host_key'),
                'AuthorizedKeysFile %s' % self.path('authorized_keys'),
                'PidFile %s' % self.path('sshd.pid'),
                'PubkeyAuthentication yes',
                'PasswordAuthentication no',
                'KbdInteractiveAuthentication no',
                'PermitRootLogin prohibit-password',
                'StrictModes no',
                'UsePAM no',
                'Subsystem sftp /usr/lib/openssh/sftp-server',
                '']))
        with open(self.path('sshd.log'), 'w') as log:
            self.process = subprocess.Popen(
                ['timeout', '--kill-after=5', '600', '/usr/sbin/sshd', '-D', '-e', '-f', config],
                stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + SSHD_START_TIMEOUT
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                return False
            if self.greets():
                return True
            time.sleep(0.1)
        self.stop()
        return False

    def greets(self):
        """Whether sshd accepts a connection and sends its version line."""
        try:
            with socket.create_connection(('127.0.0.1', self.port), timeout=2) as s:
                return s.recv(4).startswith(b'SSH-')
        except OSError:
            return False

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class Fleet:
    """The hosts' folders, the inventories and the playbook runs."""

    def __init__(self, work, sshd):
        self.work = work
        self.sshd = sshd
        self.runs = 0

    def host_dir(self, host, *names):
        return os.path.join(self.work, 'hosts', host, *names)

    def environment(self, host, scenario='two-usb-readers.txt', state='velconsim.state',
                    faults=''):
        env = {
            'PATH': BIN_DIR + ':/usr/bin:/bin',
            'VELCONSIM_SCENARIO': os.path.join(SCENARIOS, scenario),
            'VELCONSIM_STATE': self.host_dir(host, state),
            'VELCONSIM_CALLLOG': self.host_dir(host, 'calls.log'),
            'VELCONSIM_FAULTS': faults,
            'TORMELIN_LOCK_FILE': self.host_dir(host, 'tormelin.lock'),
            'XDG_DATA_HOME': self.host_dir(host, 'data'),
            'XDG_CONFIG_HOME': self.host_dir(host, 'config'),
            'QT_QPA_PLATFORM': 'offscreen',
        }
        # sshd passes no environment on: the sanitizers' settings go with the play's.
        env.update({k: os.environ[k] for k in SANITIZER_VARIABLES if k in os.environ})
        return env

    def write_inventory(self, name, overrides=None):
        """An inventory of the fleet; overrides gives a host other variables."""
        overrides = overrides or {}
        hosts = {}
        for host in HOSTS:
            os.makedirs(self.host_dir(host, 'data'), exist_ok=True)
            variables = {'reader_environment': self.environment(host),
                         'site_file': os.path.join(self.work, 'site.hwg')}
            if host == SSH_HOST:
                variables.update({
                    'ansible_connection': 'ssh',
                    'ansible_host': '127.0.0.1',
                    'ansible_port': self.sshd.port,
                    'ansible_user': run(['id', '-un']).stdout.strip(),
                    'ansible_ssh_private_key_file': self.sshd.path('client_key'),
                })
            else:
                variables['ansible_connection'] = 'local'
            variables.update(overrides.get(host, {}))
            hosts[host] = variables
        path = os.path.join(self.work, name)
        with open(path, 'w') as f:
            json.dump({'fleet': {'hosts': hosts}}, f, indent=1)
        return path

    def playbook(self, inventory, *options):
        """Runs the playbook; its output, exit status and each host's last task result."""
        self.runs += 1
        tree = os.path.join(self.work, 'results-%d' % self.runs)
        env = dict(os.environ)
        env.update({
            'ANSIBLE_COLLECTIONS_PATH': os.path.join(SOURCE_DIR, 'ansible'),
            'ANSIBLE_CALLBACKS_ENABLED': 'tree',
            'ANSIBLE_CALLBACK_TREE_DIR': tree,
            'ANSIBLE_LOCAL_TEMP': os.path.join(self.work, 'ansible-local'),
            'ANSIBLE_REMOTE_TEMP': os.path.join(self.work, 'ansible-remote'),
            'ANSIBLE_PYTHON_INTERPRETER': '/usr/bin/python3',
            'ANSIBLE_NOCOLOR': '1',
            'ANSIBLE_FORCE_COLOR': '0',
            'ANSIBLE_RETRY_FILES_ENABLED': '0',
            'ANSIBLE_TIMEOUT': '20',
            'ANSIBLE_TASK_TIMEOUT': '240',
            # No master connection left behind, no user's ssh configuration or known hosts.
            'ANSIBLE_SSH_ARGS': '-F /dev/null -o ControlMaster=no -o BatchMode=yes '
                                '-o StrictHostKeyChecking=no -o UserKnownHostsFile=%s'
                                % os.path.join(self.work, 'known_hosts'),
            'ANSIBLE_HOST_KEY_CHECKING': '0',
        })
        result = run(['ansible-playbook', '-i', inventory, '--forks', str(len(HOSTS)),
                      os.path.join(HERE, 'fleet.yml')] + list(options),
                     timeout=PLAYBOOK_TIMEOUT, env=env, cwd=self.work)
        results = {}
        for host in HOSTS:
            path = os.path.join(tree, host)
            if os.path.exists(path):
                with open(path) as f:
                    results[host] = json.load(f)
        return result, results

    def calls(self, host):
        path = self.host_dir(host, 'calls.log')
        if not os.path.exists(path):
            return []
        with open(path) as f:
            return f.read().splitlines()

    def forget_calls(self):
        for host in HOSTS:
            open(self.host_dir(host, 'calls.log'), 'w').close()

    def backups(self, host):
        folder = self.host_dir(host, 'data', 'tormelin', 'backups')
        return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


def recap(output):
    """The play recap's counts of each host: {host: {'ok': 1, 'changed': 0, ...}}."""
    counts = {}
    for line in output.split('PLAY RECAP')[-1].splitlines():
        host, _, rest = line.partition(' : ')
        if rest:
            counts[host.strip()] = {k: int(v) for k, v in (w.split('=') for w in rest.split())}
    return counts


def writes(calls):
    return [c for c in calls if c.startswith('WriteCfg')]


class TestFleet(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix='tormelin-ansible-')
        cls.addClassCleanup(shutil.rmtree, cls.work, ignore_errors=True)
        cls.sshd = Sshd(os.path.join(cls.work, 'sshd'))
        # Stopped even when the rest of the set-up fails.
        cls.addClassCleanup(cls.sshd.stop)
        cls.fleet = Fleet(cls.work, cls.sshd)
        cls.inventory = cls.fleet.write_inventory('inventory.json')
        # The site's file: what reader 2 holds, with another hold time (900 ms on the readers).
        shown = run([os.path.join(BIN_DIR, 'tormelinctl'), 'show', '--reader', '2'],
                    env=dict(os.environ, **cls.fleet.environment('scratch')), check=True)
        cls.template = shown.stdout
        cls.site = hwg_with(cls.template, {19: '"1234"'})
        with open(os.path.join(cls.work, 'site.hwg'), 'w', newline='') as f:
            f.write(cls.site)

    def assertPlaybook(self, result, status=0):
        self.assertEqual(result.returncode, status, result.stdout + result.stderr)
        self.assertNotIn('[WARNING]', result.stdout + result.stderr)

    def test_1_check_mode_writes_nothing_and_reports_changed(self):
        result, results = self.fleet.playbook(self.inventory, '--tags', 'configure',
                                              '--check', '--diff')
        self.assertPlaybook(result)
        for host in HOSTS:
            with self.subTest(host=host):
                r = results[host]
                self.assertTrue(r['changed'])
                self.assertFalse(r.get('failed', False))
                self.assertEqual(r['rc'], 1)
                self.assertEqual([x['status'] for x in r['readers']], ['differs', 'differs'])
                self.assertEqual(r['backups'], [])
                self.assertEqual(writes(self.fleet.calls(host)), [])
                self.assertFalse(os.path.exists(self.fleet.host_dir(host, 'velconsim.state')))
                self.assertEqual(self.fleet.backups(host), [])
        # One line a differing field and reader, named by its caption.
        self.assertEqual(result.stdout.count('-reader 2: Data is valid for (iIDHoldTO) = 900\n'),
                         len(HOSTS), result.stdout)
        self.assertEqual(result.stdout.count('+reader 2: Data is valid for (iIDHoldTO) = 1234\n'),
                         len(HOSTS), result.stdout)

    def test_2_apply_writes_every_host_and_leaves_backups(self):
        result, results = self.fleet.playbook(self.inventory, '--tags', 'configure')
        self.assertPlaybook(result)
        for host in HOSTS:
            with self.subTest(host=host):
                r = results[host]
                self.assertTrue(r['changed'])
                self.assertEqual(r['rc'], 0)
                self.assertEqual([x['status'] for x in r['readers']], ['written', 'written'])
                self.assertEqual(len(writes(self.fleet.calls(host))), 2)
                self.assertEqual(len(r['backups']), 2)
                self.assertEqual(sorted(os.path.basename(b) for b in r['backups']),
                                 self.fleet.backups(host))

    def test_3_second_apply_changes_nothing(self):
        self.fleet.forget_calls()
        before = {host: self.fleet.backups(host) for host in HOSTS}
        result, results = self.fleet.playbook(self.inventory, '--tags', 'configure', '--diff')
        self.assertPlaybook(result)
        for host in HOSTS:
            with self.subTest(host=host):
                self.assertFalse(results[host]['changed'])
                self.assertEqual(results[host]['backups'], [])
                self.assertEqual(writes(self.fleet.calls(host)), [])
                self.assertEqual(self.fleet.backups(host), before[host])
                self.assertEqual(recap(result.stdout)[host]['changed'], 0)

    def test_4_a_failing_host_fails_alone(self):
        refused = os.path.join(self.work, 'refused.hwg')
        with open(refused, 'w') as f:
            f.write('"0"\r\n"40"\r\n')
        newer = os.path.join(self.work, 'site-newer.hwg')
        with open(newer, 'w', newline='') as f:
            f.write(hwg_with(self.template, {19: '"1500"'}))
        fleet = self.fleet
        # host: its variables, and what its outcome's message holds (None: it succeeds).
        table = {
            'desk1': ({'reader_environment': dict(fleet.environment('desk1'),
                                                  VELCONSIM_FAULTS='WriteCfg:1048586:2:1')},
                      'reader 5: '),
            'desk2': ({'site_file': refused}, 'the configuration file was refused'),
            'till1': ({'reader_environment': fleet.environment(
                'till1', scenario='no-reader.txt', state='empty.state')}, 'no reader'),
            'clock1': ({}, None),
            SSH_HOST: ({}, None),
        }
        overrides = {}
        for host, (variables, _) in table.items():
            overrides[host] = dict({'site_file': newer}, **variables)
        inventory = fleet.write_inventory('inventory-failures.json', overrides)
        fleet.forget_calls()
        result, results = fleet.playbook(inventory, '--tags', 'configure')
        self.assertPlaybook(result, status=2)
        for host, (_, message) in table.items():
            with self.subTest(host=host):
                r = results[host]
                counts = recap(result.stdout)[host]
                if message is None:
                    self.assertEqual((counts['failed'], counts['changed']), (0, 1), r)
                    self.assertEqual(len(writes(fleet.calls(host))), 2)
                else:
                    self.assertEqual(counts['failed'], 1, r)
                    self.assertIn(message, r['msg'])
        # The reader whose write failed is named with the reason; the other was written.
        desk1 = results['desk1']
        self.assertEqual([x['status'] for x in desk1['readers']], ['written', 'failed'])
        self.assertTrue(desk1['changed'])
        self.assertNotIn('reader 2:', desk1['msg'])
        self.assertIn('reader 5: ' + (desk1['readers'][1].get('reason')
                                      or desk1['readers'][1]['messages'][0]['text']), desk1['msg'])
        # The refusal names the file by the name it has on the controller.
        self.assertIn('refused.hwg', results['desk2']['msg'])
        self.assertEqual(writes(fleet.calls('desk2')), [])

    def test_5_reader_info_returns_every_hosts_readers(self):
        # till1 has no reader now: an answer, not a failure.
        inventory = self.fleet.write_inventory('inventory-report.json', {'till1': {
            'reader_environment': self.fleet.environment('till1', scenario='no-reader.txt',
                                                         state='empty.state')}})
        self.fleet.forget_calls()
        result, results = self.fleet.playbook(inventory, '--tags', 'report', '--check')
        self.assertPlaybook(result)
        till1 = results['till1']
        self.assertEqual((till1['readers'], till1.get('failed', False), till1['rc']), ([], False, 4),
                         till1)
        self.assertIn('no USB reader found', till1['reason'])
        self.assertEqual(recap(result.stdout)['till1']['failed'], 0)
        # What each host's reader 2 holds after the failures: the newer file where it was
        # written, the site's file where it was not.
        hold_times = {'desk1': '1500', 'desk2': '1234', 'clock1': '1500', SSH_HOST: '1500'}
        for host, hold_time in hold_times.items():
            with self.subTest(host=host):
                r = results[host]
                self.assertFalse(r['changed'])
                readers = r['readers']
                self.assertEqual([(x['address'], x['index'], x['kind'], x['firmware'])
                                  for x in readers],
                                 [(2, 0, 'usb', 'v03.12'), (5, 1, 'usb', 'v05.61')])
                fields = {f['field']: f for f in readers[0]['fields']}
                self.assertEqual(fields['iIDHoldTO'],
                                 {'field': 'iIDHoldTO', 'label': 'Data is valid for',
                                  'value': hold_time})
                self.assertEqual(len(readers[0]['content'].splitlines()), 47)
                self.assertEqual(writes(self.fleet.calls(host)), [])

    def test_6_positions_own_backups_and_warnings(self):
        """clock1: new readers sharing address 0, chosen by position; desk2: backups in a
        folder of its own, then reader 5 restored by address from its own backup; desk1: a
        reader whose LED colour words the write loses, said under the host."""
        fleet = self.fleet
        scenarios = {
            'shared': 'reader usb\naddress 0\n\nreader usb\naddress 0\nversion 0x0312\n',
            'led': 'reader usb\naddress 2\nversion 0x0561\nLEDCtrl 0 3 5 0 0 0 0 0\n',
        }
        for name, text in scenarios.items():
            with open(os.path.join(self.work, name + '.txt'), 'w') as f:
                f.write(text)
        scenario = {name: os.path.join(self.work, name + '.txt') for name in scenarios}
        backup_dir = os.path.join(self.work, 'desk2-backups')
        inventory = fleet.write_inventory('inventory-more.json', {
            'clock1': {'reader_environment': fleet.environment(
                'clock1', scenario=scenario['shared'], state='shared.state'),
                'reader_index': [1, 0]},
            'desk2': {'reader_environment': fleet.environment('desk2', state='restore.state'),
                      'backup_dir': backup_dir, 'restore_address': 5},
            'desk1': {'reader_environment': fleet.environment(
                'desk1', scenario=scenario['led'], state='led.state')},
        })
        # What a new reader 5 holds, to be found again after the restore.
        ctl = os.path.join(BIN_DIR, 'tormelinctl')
        fresh = run([ctl, 'show', '--reader', '5'], check=True,
                    env=dict(os.environ, **fleet.environment('desk2', state='fresh.state'))).stdout
        fleet.forget_calls()
        result, results = fleet.playbook(inventory, '--tags', 'configure',
                                         '--limit', 'clock1,desk1,desk2')
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

        clock1 = results['clock1']
        self.assertEqual([(r['index'], r['address'], r['status']) for r in clock1['readers']],
                         [(1, 0, 'written'), (0, 0, 'written')])
        self.assertEqual(len(writes(fleet.calls('clock1'))), 2)

        # desk2: both readers were written, each backed up under its own name; the restore
        # task (the host's last result) wrote reader 5 only, from reader 5's backup.
        self.assertEqual(sorted(n.split('-', 3)[3] for n in os.listdir(backup_dir)),
                         ['reader2-index0-v03.12.hwg', 'reader5-index1-v05.61.hwg'])
        desk2 = results['desk2']
        self.assertTrue(desk2['changed'], desk2)
        self.assertEqual([(r['address'], r['status']) for r in desk2['readers']], [(5, 'written')])
        self.assertNotIn('warnings', desk2['readers'][0])
        env = dict(os.environ, **fleet.environment('desk2', state='restore.state'))
        self.assertEqual(run([ctl, 'show', '--reader', '5'], env=env, check=True).stdout, fresh)
        self.assertEqual(run([ctl, 'show', '--reader', '2'], env=env, check=True).stdout.splitlines(),
                         self.site.splitlines())

        # desk1: written, and the lost LED colours said under the host in the play's output.
        desk1 = results['desk1']
        self.assertEqual([r['status'] for r in desk1['readers']], ['written'])
        self.assertEqual(len(desk1['readers'][0]['warnings']), 1, desk1)
        output = result.stdout + result.stderr
        self.assertIn('[WARNING]: reader 2 (index 0): the reader holds LED colour words (Red 3, '
                      'Green 5)', ' '.join(output.split()))
        self.assertEqual(output.count('[WARNING]'), 1, output)

    def test_7_vaulted_file_leaves_no_decrypted_copy(self):
        """A src encrypted with Ansible Vault is decrypted on the controller for the copy;
        the decrypted copy is gone once the task is done."""
        password = os.path.join(self.work, 'vault-password')
        with open(password, 'w') as f:
            f.write('site secret\n')
        vaulted = os.path.join(self.work, 'site-vaulted.hwg')
        with open(vaulted, 'w', newline='') as f:
            f.write(self.site)
        run(['ansible-vault', 'encrypt', '--vault-password-file', password, vaulted], check=True)
        inventory = self.fleet.write_inventory('inventory-vault.json',
                                               {'desk2': {'site_file': vaulted}})
        result, results = self.fleet.playbook(inventory, '--tags', 'vault', '--limit', 'desk2',
                                              '--check', '--vault-password-file', password)
        self.assertPlaybook(result)
        self.assertEqual(recap(result.stdout)['desk2']['failed'], 0)
        self.assertEqual(results['desk2']['matched'], 0, results['desk2']['files'])


if __name__ == '__main__':
    missing = [p for p in ('ansible-playbook', '/usr/sbin/sshd', 'ssh-keygen')
               if not shutil.which(p)]
    if missing:
        print('not installed (ansible-core, openssh-server): %s: skipped' % ', '.join(missing))
        sys.exit(77)
    unittest.main(argv=sys.argv[:1], verbosity=2)
