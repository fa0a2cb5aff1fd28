// MIXER INPUT: how the DJ software's audio reaches the mixer, and where the input
// selectors of mixer channels 1 and 2 stand, as the kernel driver reports them.
#include "app/quorvel_dlg.h"

void CQuorvelDlg::InitMixerInputPage() {}

int CQuorvelDlg::PollInputSelectors() { return 1; }

void CQuorvelDlg::RenderInputSelectorLabels() {}

void CQuorvelDlg::PaintMixerInputPage(CDC* dc) { PaintConnectionState(dc, m_pInputCautionBack); }
