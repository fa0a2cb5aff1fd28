// MIXER OUTPUT: which mixer signal goes to each USB send pair, and the USB output
// boost level, chosen in pull-down lists and held by the setup library.
#include "app/quorvel_dlg.h"

void CQuorvelDlg::InitMixerOutputPage() { m_nRouteHighlight = -1; }

void CQuorvelDlg::RenderOutputLabels() {}

void CQuorvelDlg::PaintMixerOutputPage(CDC* dc) { PaintConnectionState(dc, m_pOutputCautionBack); }

void CQuorvelDlg::MixerOutputPageLButtonDown(UINT, int, int) {}

void CQuorvelDlg::CheckPopMenuLeave() {}
