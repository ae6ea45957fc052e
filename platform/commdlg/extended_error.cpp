// platform/commdlg/extended_error.cpp: CommDlgExtendedError. One value for
// the program: the dialogs are modal and run one at a time.
#include "platform/commdlg/commdlg_internal.h"

namespace commdlg {
namespace {

DWORD lastError = 0;

}  // namespace

void SetExtendedError(DWORD error) {
    lastError = error;
}

}  // namespace commdlg

DWORD CommDlgExtendedError() {
    return commdlg::lastError;
}
