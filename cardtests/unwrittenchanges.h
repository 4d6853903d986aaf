#pragma once

class FormModel;
class Messages;
class Writing;

// GET ID and the RS-232 test both end up reading from the reader: changes not yet written
// are offered for writing first. True to go on (nothing unwritten, or the user chose to
// write them); false when the user answered No and nothing may change.
bool offerToWriteChanges(FormModel& model, Messages& messages, Writing& writing);
