#!/usr/bin/python3
"""A stand-in for tormelinctl in the modules' test: each run appends its arguments to the file
$STANDIN_CALLS (one line a run) and answers with the next answer of $STANDIN_PLAN, a JSON list
of [exit status, standard output] in the order of the runs."""

import json
import os
import sys

with open(os.environ['STANDIN_CALLS'], 'a+') as calls:
    calls.seek(0)
    run = len(calls.read().splitlines())
    calls.write(' '.join(sys.argv[1:]) + '\n')
with open(os.environ['STANDIN_PLAN']) as f:
    plan = json.load(f)
if run >= len(plan):
    sys.stderr.write('stand-in: no answer planned for run %d\n' % (run + 1))
    sys.exit(99)
status, out = plan[run]
sys.stdout.write(out)
sys.exit(status)
