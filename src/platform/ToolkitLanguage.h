#pragma once

namespace horodial {

// The toolkit's own texts in French (the buttons and labels of the file dialog,
// the edit boxes' context menu...), as the program's texts are. Installs the
// toolkit's French translation on the running application when the system has
// it; false when it has not, and the toolkit's English texts stay.
bool installToolkitFrench();

} // namespace horodial
