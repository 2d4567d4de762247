// The hint's step table against the game and its page: every field it names is a field of the
// record; along the walkthrough every step becomes done, in the table's order, and stays done;
// the walkthrough page has one section per step, in the same order, each a nudge with its
// answer folded below it; the nudge of the step a lock is opened under names every clue the
// lock waits for.
#include "bench/game_session.h"
#include "game/puzzles/lock_clues.h"
#include "game/services/hint_steps.h"
#include "game/shell/ads.h"
#include "game/state/my_var.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using game::HintStep;
using game::hintSteps;
using game::MyVar;

namespace {

TEST(HintSteps, NamesAreUniquePageAnchorsAndFieldsAreRecordFields) {
    std::set<std::string> names;
    const std::regex anchor("[a-z0-9]+(-[a-z0-9]+)*");
    for (const HintStep& s : hintSteps()) {
        EXPECT_TRUE(names.insert(s.name).second) << "twice: " << s.name;
        EXPECT_TRUE(std::regex_match(s.name, anchor)) << s.name;
        EXPECT_FALSE(s.fields.empty()) << s.name;
        for (const std::string& f : s.fields)
            EXPECT_TRUE(MyVar::hasField(f)) << s.name << ": no field " << f;
    }
}

TEST(HintSteps, AStepIsDoneWhenEveryFieldIsSetAndTheFragmentNamesTheFirstOpenOne) {
    MyVar record;
    const std::vector<HintStep>& steps = hintSteps();
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(game::hintFragment(record), "#" + steps[0].name);

    // Every field of the first step but its last: still open.
    const HintStep& first = steps[0];
    for (std::size_t i = 0; i + 1 < first.fields.size(); ++i) {
        auto f = record.field(first.fields[i]);
        ASSERT_TRUE(f);
        if (f->flag) *f->flag = true;
        if (f->number) *f->number = 1;
    }
    EXPECT_FALSE(game::hintStepDone(record, first));
    auto setAll = [&record](const HintStep& s) {
        for (const std::string& name : s.fields) {
            auto f = record.field(name);
            if (f->flag) *f->flag = true;
            if (f->number) *f->number = 1;
        }
    };
    setAll(first);
    EXPECT_TRUE(game::hintStepDone(record, first));
    EXPECT_EQ(game::hintFragment(record), "#" + steps[1].name);

    // A later step done out of order does not hide an earlier open one.
    setAll(steps[2]);
    EXPECT_EQ(game::hintFragment(record), "#" + steps[1].name);
    setAll(steps[1]);
    EXPECT_EQ(game::hintFragment(record), "#" + steps[3].name);

    for (const HintStep& s : steps)
        setAll(s);
    EXPECT_EQ(game::firstOpenHintStep(record), nullptr);
    EXPECT_EQ(game::hintFragment(record), "");
    record.reset_fun();
    EXPECT_EQ(game::hintFragment(record), "#" + steps[0].name);
}

TEST(HintSteps, AlongTheWalkthroughEveryStepBecomesDoneInTheTablesOrder) {
    static const bench::GameContent content(TV_CONTENT_DIR, TV_SETTINGS_FILE,
                                            TV_CONTENT_DIR "/../tests/play/walkthrough.play");
    bench::GameSession session(content);
    const std::vector<HintStep>& steps = hintSteps();
    // The walkthrough step after which each table step was first seen done; -1: not yet.
    std::vector<long> doneAt(steps.size(), -1);
    long step = 0;
    bool failed = false;
    const MyVar& record = game::myVarOf(*session.stage().root());
    session.run(0, session.commandCount(), [&](rt::Stage&) {
        ++step;
        for (std::size_t i = 0; i < steps.size() && !failed; ++i) {
            const bool done = game::hintStepDone(record, steps[i]);
            if (done && doneAt[i] < 0) doneAt[i] = step;
            if (!done && doneAt[i] >= 0) {
                ADD_FAILURE() << steps[i].name << " undone at walkthrough step " << step;
                failed = true;
            }
        }
    });
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_GE(doneAt[i], 0) << steps[i].name << " never done along the walkthrough";
        if (i > 0 && doneAt[i] >= 0 && doneAt[i - 1] >= 0) {
            EXPECT_LE(doneAt[i - 1], doneAt[i])
                << steps[i].name << " was done before " << steps[i - 1].name;
        }
    }
    EXPECT_EQ(game::firstOpenHintStep(record), nullptr);
}

std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream all;
    all << f.rdbuf();
    return all.str();
}

TEST(HintSteps, ThePageHasOneFoldedSectionPerStepInTheTablesOrder) {
    const std::string page = readFile(TV_CONTENT_DIR "/../site/videos/Tollivar.html");
    ASSERT_FALSE(page.empty());
    // Each step: <section class="step" id="NAME"> with a nudge (<p class="nudge">) and the
    // answer in a <details> that is closed, before the section ends.
    const std::regex section(R"re(<section class="step" id="([^"]+)">([\s\S]*?)</section>)re");
    std::vector<std::string> ids;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), section);
         it != std::sregex_iterator(); ++it) {
        const std::string id = (*it)[1], body = (*it)[2];
        ids.push_back(id);
        const auto nudge = body.find("<p class=\"nudge\">");
        const auto details = body.find("<details>");
        EXPECT_NE(nudge, std::string::npos) << id << ": no nudge";
        EXPECT_NE(details, std::string::npos) << id << ": no folded answer";
        EXPECT_LT(nudge, details) << id << ": the answer comes before the nudge";
        EXPECT_EQ(body.find("<details open"), std::string::npos) << id << ": answer unfolded";
    }
    std::vector<std::string> names;
    for (const HintStep& st : hintSteps())
        names.push_back(st.name);
    EXPECT_EQ(ids, names);
    // Nothing else on the page carries an id a step could be confused with.
    const std::regex anyId(R"re(\bid="([^"]+)")re");
    long count = std::distance(std::sregex_iterator(page.begin(), page.end(), anyId),
                               std::sregex_iterator());
    EXPECT_EQ(count, long(names.size()));
}

// What the walkthrough page calls each clue a lock waits for, as its nudges write it (lower
// case, tags and entities dropped). A new clue flag needs its words here.
const std::map<std::string, std::string>& clueWords() {
    static const std::map<std::string, std::string> words = {
        {"WheelClue", "picture"},
        {"WheelPaperClue", "wheel paper"},
        {"NumberClue", "calendar"},
        {"LetterClue", "poster"},
        {"DotClue", "dice"},
        {"ColorClue", "lamps"},
        {"TataClue", "easel"},
        {"BubbleClue", "bubbles"},
        {"Scroll1Clue", "scroll 1"},
        {"Scroll2Clue", "green scroll"},
        {"Scroll3Clue", "blue scroll"},
    };
    return words;
}

std::string boolFieldName(bool MyVar::*member) {
#define TV_NAME(n)                                                                                 \
    if (member == &MyVar::n) return #n;
    TV_MYVAR_BOOLS(TV_NAME)
#undef TV_NAME
    return "?";
}

/// Each step's nudge as plain text: tags dropped, entities as spaces, runs of space as one,
/// lower case.
std::map<std::string, std::string> nudgesByStep(const std::string& page) {
    const std::regex section(
        R"re(<section class="step" id="([^"]+)">[\s\S]*?<p class="nudge">([\s\S]*?)</p>)re");
    std::map<std::string, std::string> out;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), section);
         it != std::sregex_iterator(); ++it) {
        std::string text = std::regex_replace(std::string((*it)[2]), std::regex("<[^>]*>"), "");
        text = std::regex_replace(text, std::regex("&[a-z]+;|\\s+"), " ");
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        out[(*it)[1]] = text;
    }
    return out;
}

TEST(HintSteps, TheNudgeShownWhileALockWaitsNamesEveryClueItWaitsFor) {
    static const bench::GameContent content(TV_CONTENT_DIR, TV_SETTINGS_FILE,
                                            TV_CONTENT_DIR "/../tests/play/walkthrough.play");
    bench::GameSession session(content);
    const MyVar& record = game::myVarOf(*session.stage().root());
    // For each lock: the step the hint opened at just before the command that opened it.
    const std::vector<game::LockClues>& locks = game::lockClues();
    std::vector<std::string> stepOf(locks.size());
    std::string openStep = game::firstOpenHintStep(record)->name;
    session.run(0, session.commandCount(), [&](rt::Stage&) {
        for (std::size_t i = 0; i < locks.size(); ++i)
            if (stepOf[i].empty() && record.*locks[i].opened) stepOf[i] = openStep;
        const game::HintStep* s = game::firstOpenHintStep(record);
        openStep = s ? s->name : "";
    });
    const auto nudges = nudgesByStep(readFile(TV_CONTENT_DIR "/../site/videos/Tollivar.html"));
    for (std::size_t i = 0; i < locks.size(); ++i) {
        const std::string lock =
            std::string(locks[i].lock) + " (" + boolFieldName(locks[i].opened) + ")";
        ASSERT_FALSE(stepOf[i].empty()) << lock << " never opened along the walkthrough";
        ASSERT_TRUE(nudges.count(stepOf[i])) << lock << ": no nudge for step " << stepOf[i];
        const std::string& nudge = nudges.at(stepOf[i]);
        for (bool MyVar::*clue : locks[i].clues) {
            const std::string name = boolFieldName(clue);
            auto w = clueWords().find(name);
            ASSERT_NE(w, clueWords().end()) << lock << ": clue " << name << " has no words";
            EXPECT_NE(nudge.find(w->second), std::string::npos)
                << lock << " waits for " << name << ", but the nudge of " << stepOf[i]
                << " does not say \"" << w->second << "\": " << nudge;
        }
    }
}

} // namespace
