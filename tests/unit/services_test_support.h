// Shared by the services tests: private folders, the log recorder, configuration features, and the
// result events caught from the engine's real event queue by a program descriptor of the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/data_manager.h"
#include "fs_test_support.h"
#include "base/engine.h"
#include "config/config.h"
#include "input/events.h"
#include "services/local_services.h"
#include "services/modules.h"
#include "threads/threads.h"

namespace servicestest {

// One event as the program saw it, with copies of what its words point at.
struct Caught {
    // Gives the services tests a common fixture: private folders, a log recorder, saved and
    // restored engine globals, and a program descriptor whose event callback, CatchEvent, copies
    // each dispatched event into a static list. Tests queue results through the engine, then call
    // Dispatch or DispatchWhenQueued, which empties that list and hands the queue to the
    // descriptor, returning only the new events. SetUp and TearDown save and restore the
    // configuration features, the program and the developer flag. Between tests they also clear
    // the databases, the event queues, the extension modules and the worker threads.
    int32_t type = 0;
    ovEventWord word[8] = {};
    // The strings and vectors copy the data, so a test can inspect them after the engine has moved
    // on.
    std::string error;
    std::string category;
    std::vector<ovScore> scores;
    struct Person {
        std::string id;
        std::string name;
        int32_t score;
    };
    std::vector<Person> people;  // 37: the local user; 38: the friends
};

// A function-local static, because CatchEvent is a plain callback with no object or capture to
// store events in.
inline std::vector<Caught>& CaughtEvents() {
    static std::vector<Caught> events;
    return events;
}

// A null word becomes an empty string, so optional texts compare as "".
inline std::string Text(ovEventWord word) { return word ? reinterpret_cast<const char*>(word) : ""; }

inline ovEventWord OV_CALL CatchEvent(ovEventWord type, ovEventWord w1, ovEventWord w2, ovEventWord w3, ovEventWord w4,
                                      ovEventWord w5, ovEventWord w6, ovEventWord w7) {
    Caught caught;
    // The type is kept both as an int and as word[0], so tests can index word[] the same way as
    // the callback's arguments.
    caught.type = static_cast<int32_t>(type);
    const ovEventWord words[8] = {type, w1, w2, w3, w4, w5, w6, w7};
    memcpy(caught.word, words, sizeof words);
    // For a leaderboard result, w2 is the error text, w3 the category, and w7 an array of w6
    // scores. A null array leaves scores empty.
    if (type == OV_EVENT_LEADERBOARD_RESULT) {
        caught.error = Text(w2);
        caught.category = Text(w3);
        const auto* scores = reinterpret_cast<const ovScore*>(w7);
        if (scores) caught.scores.assign(scores, scores + w6);
    } else if (type == OV_EVENT_SOCIAL_FRIENDS) {
        // For a friends event, w3 points at one record of three words: id text, name text and
        // score.
        const auto* record = reinterpret_cast<const ovEventWord*>(w3);
        if (record) caught.people.push_back({Text(record[0]), Text(record[1]), static_cast<int32_t>(record[2])});
    } else if (type == OV_EVENT_SOCIAL_SCORES) {
        // For a scores event, w1 points at w2 records of three words each. Record i starts at
        // index 3 * i.
        const auto* entries = reinterpret_cast<const ovEventWord*>(w1);
        for (ovEventWord i = 0; entries && i < w2; ++i) {
            caught.people.push_back({Text(entries[3 * i]), Text(entries[3 * i + 1]), static_cast<int32_t>(entries[3 * i + 2])});
        }
    }
    CaughtEvents().push_back(caught);
    return 0;
}

class ServicesTest : public fstest::FolderTest {
protected:
    void SetUp() override {
        FolderTest::SetUp();
        recorder_ = new fstest::Recorder();
        saved_features_ = ovConfig.application_features;
        saved_variant_features_ = ovConfig.variant_features;
        saved_program_ = ovEngine.program;
        saved_developer_mode_ = ovEngine.developer_mode;
        ovConfig.application_features = nullptr;
        ovConfig.variant_features = nullptr;
        // The descriptor is zeroed so that every callback except event is null, and only
        // CatchEvent is installed.
        memset(&program_, 0, sizeof program_);
        program_.event = CatchEvent;
        ovEngine.program = &program_;
        ovEngine.core_ready = true;
        // Databases and queued events left by an earlier test would otherwise show up in this
        // test's dispatch.
        OVI_ReleaseAllDatabases();
        OVI_ClearEventQueues();
        CaughtEvents().clear();
    }
    void TearDown() override {
        // Modules are shut down and threads are waited for before the queues are cleared, so a
        // worker thread cannot queue an event after the clear.
        OVI_ShutdownExtensionModules();
        WaitForThreads();
        OVI_ClearEventQueues();
        OVI_ReleaseAllDatabases();
        // SetUp nulled the features, so this frees either nullptr or the copy made by SetFeatures,
        // before restoring the saved pointer.
        free(ovConfig.application_features);
        ovConfig.application_features = saved_features_;
        ovConfig.variant_features = saved_variant_features_;
        ovEngine.program = saved_program_;
        ovEngine.developer_mode = saved_developer_mode_;
        delete recorder_;
        FolderTest::TearDown();
    }

    void SetFeatures(const char* features) {
        // Each call replaces the previous strdup copy, so a test can set features several times
        // without leaking.
        free(ovConfig.application_features);
        ovConfig.application_features = strdup(features);
    }

    // Hands the queued events to the test's program; returns what it saw since the last call.
    std::vector<Caught> Dispatch() {
        CaughtEvents().clear();
        OVI_DispatchQueuedEvents();
        return CaughtEvents();
    }

    // Waits (at most 10 s) until `count` events are queued: delayed answers come from threads.
    std::vector<Caught> DispatchWhenQueued(int32_t count) {
        // Polls every 20 ms for up to 10000 ms, that is 500 polls. If fewer than count events
        // arrive in time, it dispatches what is there, and the test's size checks then fail.
        for (int32_t waited = 0; OVI_PendingEventCount() < count && waited < 10000; waited += 20) ov->Sleep(20);
        return Dispatch();
    }

    static void WaitForThreads() {
        // Uses the same 20 ms polling with a 10 s limit. Threads still running after that are left
        // as they are.
        for (int32_t waited = 0; OVI_LiveThreadCount() > 0 && waited < 10000; waited += 20) ov->Sleep(20);
    }

    // Log texts without the mutex notes, in order.
    std::vector<std::string> Logs() const {
        std::vector<std::string> texts;
        for (const fstest::Report& report : recorder_->logs) {
            // rfind with a start position of 0 is a starts-with test, so only notes that begin
            // with these texts are dropped.
            if (report.text.rfind("Created Mutex", 0) != 0 && report.text.rfind("Destroyed Mutex", 0) != 0) {
                texts.push_back(report.text);
            }
        }
        return texts;
    }
    std::vector<std::string> Popups() const {
        std::vector<std::string> texts;
        for (const fstest::Report& report : recorder_->popups) texts.push_back(report.text);
        return texts;
    }

    fstest::Recorder* recorder_ = nullptr;
    ovProgramDescriptor program_ = {};

private:
    char* saved_features_ = nullptr;
    char* saved_variant_features_ = nullptr;
    ovProgramDescriptor* saved_program_ = nullptr;
    bool saved_developer_mode_ = false;
};

// Builds a score with the given points. extra_data_size records how many bytes of data were copied
// into extra_data.
inline ovScore Score(int32_t points, std::vector<uint8_t> data = {}) {
    ovScore score = {};
    score.points = points;
    score.extra_data_size = static_cast<int32_t>(data.size());
    if (!data.empty()) memcpy(score.extra_data, data.data(), data.size());
    return score;
}

}  // namespace servicestest
