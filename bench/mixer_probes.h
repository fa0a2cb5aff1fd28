// Response times of the mixer build's MIXER OUTPUT page on its real window in this
// process, shared by the benchmark and the timing test: a press on a pull-down to its
// list painted, and a change made on the simulated mixer to the page's new label.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "app/quorvel_dlg.h"

namespace probes {

// This thread's messages through the dialog's PreTranslateMessage, as its modal loop
// takes them, until `done` holds once the queue is empty or `timeoutMs` have passed.
// Without a condition it only pumps for the time.
bool PumpUntil(CQuorvelDlg& dlg, const std::function<bool()>& done, DWORD timeoutMs);

// A value of the simulated mixer `instance` (see sim/setup_lib/sim_state.h), written as
// mixerctl writes it: the stand-in library's own thread then reports the change.
void SetSimMixer(const std::wstring& instance, const wchar_t* name, int value);

// Milliseconds from a press on a pull-down field (the three send pairs and the boost
// level in turn) to the first paint of its list completed, `runs` presses; the page
// must show, with no caution box. Each list is closed again.
std::vector<double> TimeClickToListPainted(CQuorvelDlg& dlg, int runs);

// Milliseconds from a send pair's source changed on the simulated mixer `instance`
// (each pair in turn, between its first two sources) to the page's new label painted;
// `runs` changes. Changes not reported within three seconds are left out.
std::vector<double> TimeMixerReportToLabel(CQuorvelDlg& dlg, const std::wstring& instance,
                                           int runs);

}  // namespace probes
