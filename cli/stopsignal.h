#pragma once

// Ending a long-running command (card --watch, provision) on Ctrl+C or a TERM signal: the
// signal only writes a byte into a pipe, and the command looks at it between two steps
// (never in the middle of one) and while it waits.
namespace stopsignal {

// From now on Ctrl+C and TERM ask the command to stop instead of ending the program.
void catchStopSignals();
// Waits up to `milliseconds` (0: only looks) for a stop; true when one came, now or before.
bool stopWithin(int milliseconds);

} // namespace stopsignal
