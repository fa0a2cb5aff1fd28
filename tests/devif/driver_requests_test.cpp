// The private driver requests and the loops over the path list, against a fake driver:
// Wine has no kernel driver of the device. The fake's events are real, so a pending
// request really completes through the event the sender waits on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/quorvel_dlg.h"
#include "device/driver_requests.h"
#include "tests/devif/fake_device.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Completion = FakeDriver::Completion;

// Two interface paths with different instance parts. The fake opens any path that is not listed in
// absent.
const wchar_t kPathA[] =
    L"\\\\?\\usb#vid_6b1e&pid_0c72&mi_00#7&2a41c3f&0&0000#{6994ad04-93ef-11d0-a3cc-00a0c9223196}\\wave1";
const wchar_t kPathB[] =
    L"\\\\?\\usb#vid_6b1e&pid_0c72&mi_00#9&1b07d2e&0&0000#{6994ad04-93ef-11d0-a3cc-00a0c9223196}\\wave1";

std::string Joined(const std::vector<std::string>& items) {
    std::string s;
    for (const auto& i : items) s += i + "; ";
    return s;
}

// The value the tests expect in the OVERLAPPED's hEvent: the event with its low bit set. The
// fake's Untagged removes the bit again, and CloseHandle on the tagged value must still close the
// event.
HANDLE Tagged(HANDLE h) {
    return reinterpret_cast<HANDLE>(reinterpret_cast<UINT_PTR>(h) | 1);
}

// Pairs a label with one of the four requests, so the outcome test can run each request through
// every case.
struct Sender {
    const char* name;
    std::function<int(const wchar_t*)> send;
};

// Reply buffers of the sizes ReadStateIoctl and ReadWordIoctl write into, shared by the senders
// below.
unsigned char g_stateReply[kStateReplySize];
unsigned char g_wordReply[kWordReplySize];

const Sender kSenders[] = {
    {"routing", [](const wchar_t* p) { return SendRoutingIoctl(p, 0, 3); }},
    {"level", [](const wchar_t* p) { return SendLevelIoctl(p, 2); }},
    {"state", [](const wchar_t* p) { return ReadStateIoctl(p, g_stateReply); }},
    {"word", [](const wchar_t* p) { return ReadWordIoctl(p, g_wordReply); }},
};

TEST(DriverRequests, CodesAndByteLayouts) {
    // Routing input is four little-endian bytes: the 16-bit channel plus one, then the 16-bit
    // source. Channel 0 with source 3 gives 01 00 03 00. Channel 0x1FFFF ends up as 00 00, and
    // source 0x12345 as 45 23. Level is two bytes, so 0x10302 gives 02 03. The reads send no input
    // and expect 5 or 2 bytes of output.
    struct Case {
        const char* name;
        std::function<int(const wchar_t*)> send;
        DWORD code;
        bool inputGiven;
        Bytes input;
        DWORD outputSize;
    } cases[] = {
        {"routing channel 0 source 3", [](const wchar_t* p) { return SendRoutingIoctl(p, 0, 3); },
         0x22C000, true, {0x01, 0x00, 0x03, 0x00}, 0},
        {"routing channel 1 source 0x1234", [](const wchar_t* p) { return SendRoutingIoctl(p, 1, 0x1234); },
         0x22C000, true, {0x02, 0x00, 0x34, 0x12}, 0},
        {"routing cut to 16 bits", [](const wchar_t* p) { return SendRoutingIoctl(p, 0x1FFFF, 0x12345); },
         0x22C000, true, {0x00, 0x00, 0x45, 0x23}, 0},
        {"level 5", [](const wchar_t* p) { return SendLevelIoctl(p, 5); }, 0x22C004, true, {0x05, 0x00}, 0},
        {"level cut to 16 bits", [](const wchar_t* p) { return SendLevelIoctl(p, 0x10302); },
         0x22C004, true, {0x02, 0x03}, 0},
        {"state", [](const wchar_t* p) { return ReadStateIoctl(p, g_stateReply); }, 0x22C008, false, {}, 5},
        {"word", [](const wchar_t* p) { return ReadWordIoctl(p, g_wordReply); }, 0x22C010, false, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDevice fake;
        // A fresh FakeDevice per case, so requests holds only this request; 1 is success.
        EXPECT_EQ(c.send(kPathA), 1);
        EXPECT_TRUE(fake.misuse.empty()) << Joined(fake.misuse);
        ASSERT_EQ(fake.driver.requests.size(), 1u);
        const FakeDriver::Request& r = fake.driver.requests[0];
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.inputGiven, c.inputGiven);
        EXPECT_EQ(r.input, c.input);
        EXPECT_EQ(r.outputSize, c.outputSize);
        // An output pointer is passed exactly when output is expected.
        EXPECT_EQ(r.output != nullptr, c.outputSize != 0);
    }
}

TEST(DriverRequests, EachOutcomeClosesWhatWasOpened) {
    // answer is the sender's return, sent says whether the request reached the driver, and waits
    // says whether the sender waited on the event.
    struct Case {
        const char* name;
        bool absent;
        bool eventFails;
        Completion completion;
        int answer;
        bool sent;
        bool waits;
    } cases[] = {
        {"carried out at once", false, false, Completion::Now, 1, true, false},
        {"pending, completed through the event", false, false, Completion::Pending, 1, true, true},
        {"pending, the wait fails", false, false, Completion::PendingWaitFails, 0, true, true},
        {"rejected by the driver", false, false, Completion::Rejected, 0, true, false},
        {"no event", false, true, Completion::Now, 0, false, false},
        {"a path that names no interface", true, false, Completion::Now, 0, false, false},
    };
    for (const Case& c : cases) {
        for (const Sender& s : kSenders) {
            SCOPED_TRACE(std::string(c.name) + ", " + s.name);
            FakeDevice fake;
            // An absent path makes CreateFile fail, so nothing else should be created or closed.
            if (c.absent) fake.driver.absent.insert(kPathA);
            fake.driver.eventFails = c.eventFails;
            fake.driver.completion = c.completion;
            EXPECT_EQ(s.send(kPathA), c.answer);
            const FakeDriver& d = fake.driver;
            EXPECT_TRUE(fake.misuse.empty()) << Joined(fake.misuse);
            EXPECT_EQ(d.opened, std::vector<std::wstring>{kPathA});
            EXPECT_EQ(d.requests.size(), c.sent ? 1u : 0u);
            if (c.absent) {
                // Nothing more than the failed open.
                EXPECT_TRUE(d.events.empty());
                EXPECT_TRUE(d.closed.empty());
                continue;
            }
            ASSERT_EQ(d.devices.size(), 1u);
            // When CreateEvent fails, the request is never sent, and the opened device is the only
            // handle closed.
            if (c.eventFails) {
                EXPECT_EQ(d.closed, std::vector<HANDLE>{d.devices[0]});
                continue;
            }
            ASSERT_EQ(d.events.size(), 1u);
            const HANDLE tagged = Tagged(d.events[0]);
            // The request goes to the device just opened and carries the tagged event.
            EXPECT_EQ(d.requests[0].overlappedEvent, tagged);
            EXPECT_EQ(d.requests[0].device, d.devices[0]);
            // Only pending completions are waited on, with the tagged handle and no timeout.
            if (c.waits) {
                EXPECT_EQ(d.waited, std::vector<HANDLE>{tagged});
                EXPECT_EQ(d.waitTimeouts, std::vector<DWORD>{INFINITE});
            } else {
                EXPECT_TRUE(d.waited.empty());
            }
            if (c.completion == Completion::PendingWaitFails) {
                // Still in flight when the wait failed: cancelled and waited for before
                // the request's buffers leave the stack.
                EXPECT_EQ(d.afterWait, (std::vector<std::string>{"cancel", "result, waiting"}));
                EXPECT_EQ(d.cancelledEvents, std::vector<HANDLE>{tagged});
            } else {
                EXPECT_TRUE(d.afterWait.empty());
            }
            // The event, then the device; the tagged value really closes the event.
            EXPECT_EQ(d.closed, (std::vector<HANDLE>{tagged, d.devices[0]}));
            EXPECT_EQ(d.closeResults, (std::vector<BOOL>{TRUE, TRUE}));
        }
    }
}

TEST(DriverRequests, StateReplyKeepsWhatTheDriverDidNotWrite) {
    struct Case {
        const char* name;
        Completion completion;
        Bytes written;
        int answer;
        Bytes expected;
    } cases[] = {
        {"completed without writing", Completion::Now, {}, 1, {0xFF, 0x11, 0x22, 0x33, 0x44}},
        {"pending, completed without writing", Completion::Pending, {}, 1, {0xFF, 0x11, 0x22, 0x33, 0x44}},
        {"a full reply", Completion::Now, {0x00, 0x02, 0x01, 0x03, 0x09}, 1, {0x00, 0x02, 0x01, 0x03, 0x09}},
        {"a pending full reply", Completion::Pending, {0x01, 0x00, 0x01, 0x02, 0x00}, 1,
         {0x01, 0x00, 0x01, 0x02, 0x00}},
        {"a short reply", Completion::Pending, {0x01, 0x00, 0x02}, 1, {0x01, 0x00, 0x02, 0x33, 0x44}},
        {"rejected", Completion::Rejected, {0x00, 0x01}, 0, {0xFF, 0x11, 0x22, 0x33, 0x44}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDevice fake;
        fake.driver.completion = c.completion;
        fake.driver.reply = c.written;
        // Preset with kStateNoReadings followed by 11 22 33 44. A three-byte reply therefore
        // leaves 33 44 in place, and a rejected request leaves all five bytes as they were.
        unsigned char reply[kStateReplySize] = {kStateNoReadings, 0x11, 0x22, 0x33, 0x44};
        EXPECT_EQ(ReadStateIoctl(kPathA, reply), c.answer);
        EXPECT_EQ(Bytes(reply, reply + sizeof(reply)), c.expected);
        ASSERT_EQ(fake.driver.requests.size(), 1u);
        // The request points straight at the caller's buffer, with no copy in between.
        EXPECT_EQ(fake.driver.requests[0].output, static_cast<void*>(reply));
    }
}

class PathLoopTest : public ::testing::Test {
protected:
    // Writes the count and the entries straight into the dialog, without a collection.
    void SetPaths(const std::vector<const wchar_t*>& paths) {
        dlg.m_nDevicePaths = static_cast<int>(paths.size());
        for (size_t i = 0; i < paths.size(); ++i) dlg.m_strDevicePaths[i] = paths[i];
    }
    CQuorvelDlg dlg;
};

TEST_F(PathLoopTest, SendLoopsStopAtTheFirstFailure) {
    // Answers are 1 for an empty list, 2 when every path was sent, and 0 at the first failure,
    // after which no later path is opened. An unopenable second path is still tried, but a
    // rejection on kPathA stops the loop there.
    struct Case {
        const char* name;
        std::vector<const wchar_t*> paths;
        std::vector<const wchar_t*> absent;
        Completion completion;
        int answer;
        std::vector<std::wstring> opened;
    } cases[] = {
        {"empty list", {}, {}, Completion::Now, 1, {}},
        {"one path", {kPathA}, {}, Completion::Now, 2, {kPathA}},
        {"two paths", {kPathA, kPathB}, {}, Completion::Now, 2, {kPathA, kPathB}},
        {"two paths, pending", {kPathA, kPathB}, {}, Completion::Pending, 2, {kPathA, kPathB}},
        {"first cannot be opened", {kPathA, kPathB}, {kPathA}, Completion::Now, 0, {kPathA}},
        {"second cannot be opened", {kPathA, kPathB}, {kPathB}, Completion::Now, 0, {kPathA, kPathB}},
        {"driver rejects", {kPathA, kPathB}, {}, Completion::Rejected, 0, {kPathA}},
    };
    struct Loop {
        const char* name;
        std::function<int(CQuorvelDlg&)> run;
        Bytes input;
    } loops[] = {
        {"routing", [](CQuorvelDlg& d) { return d.SendRoutingToAll(0, 3); }, {0x01, 0x00, 0x03, 0x00}},
        {"level", [](CQuorvelDlg& d) { return d.SendLevelToAll(7); }, {0x07, 0x00}},
    };
    for (const Case& c : cases) {
        for (const Loop& l : loops) {
            SCOPED_TRACE(std::string(c.name) + ", " + l.name);
            FakeDevice fake;
            for (const wchar_t* p : c.absent) fake.driver.absent.insert(p);
            fake.driver.completion = c.completion;
            SetPaths(c.paths);
            EXPECT_EQ(l.run(dlg), c.answer);
            EXPECT_TRUE(fake.misuse.empty()) << Joined(fake.misuse);
            EXPECT_EQ(fake.driver.opened, c.opened);
            // Every request that was sent carries the loop's bytes; for example, level 7 is 07 00.
            for (const FakeDriver::Request& r : fake.driver.requests) EXPECT_EQ(r.input, l.input);
        }
    }
}

TEST_F(PathLoopTest, ReadWordAsksTheFirstPathOnly) {
    // Only the first path is asked, and the word is little-endian: 34 12 gives 0x1234. An empty
    // list gives 1 and opens nothing. A failed open, a rejection or an empty reply each give 0.
    struct Case {
        const char* name;
        std::vector<const wchar_t*> paths;
        bool firstAbsent;
        Completion completion;
        Bytes written;
        int answer;
        size_t opens;
    } cases[] = {
        {"empty list", {}, false, Completion::Now, {0x34, 0x12}, 1, 0},
        {"little-endian word", {kPathA, kPathB}, false, Completion::Now, {0x34, 0x12}, 0x1234, 1},
        {"pending word", {kPathA}, false, Completion::Pending, {0x02, 0x01}, 0x0102, 1},
        {"largest word", {kPathA}, false, Completion::Now, {0xFF, 0xFF}, 65535, 1},
        {"nothing written", {kPathA}, false, Completion::Now, {}, 0, 1},
        {"first cannot be opened", {kPathA, kPathB}, true, Completion::Now, {0x34, 0x12}, 0, 1},
        {"driver rejects", {kPathA, kPathB}, false, Completion::Rejected, {0x34, 0x12}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDevice fake;
        if (c.firstAbsent) fake.driver.absent.insert(kPathA);
        fake.driver.completion = c.completion;
        fake.driver.reply = c.written;
        SetPaths(c.paths);
        EXPECT_EQ(dlg.ReadWordFromFirst(), c.answer);
        EXPECT_TRUE(fake.misuse.empty()) << Joined(fake.misuse);
        // Even with two paths, at most one open happens.
        ASSERT_EQ(fake.driver.opened.size(), c.opens);
        if (c.opens) {
            EXPECT_EQ(fake.driver.opened[0], kPathA);
        }
    }
}

}  // namespace
