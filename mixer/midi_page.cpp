// MIDI: the mixer's MIDI channel, chosen in a pull-down list.
#include "app/quorvel_dlg.h"

void CQuorvelDlg::InitMidiPage() {}

void CQuorvelDlg::RenderMidiChannelLabel() {}

void CQuorvelDlg::PaintMidiPage(CDC*) {}

void CQuorvelDlg::MidiPageLButtonDown(UINT, int, int) {}
