// The audio unit's pages open no pull-down list.
#include "app/quorvel_dlg.h"

int CQuorvelDlg::PopMenuRowCount(int) { return 0; }

void CQuorvelDlg::ApplyListChoice(int, int) {}

TextBitmap* CQuorvelDlg::PopMenuItemPicture(int, int, int) { return nullptr; }
