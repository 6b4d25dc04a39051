#pragma once

class QDialog;

namespace sonvera {

// Runs a dialog modal to its owner window only: other top-level windows (the
// help window) keep taking input while it is open.
int ExecWindowModal(QDialog &dialog);

}  // namespace sonvera
