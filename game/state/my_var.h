// MyVar: the game's whole memory of progress. One record, owned by the root (Ads::myVar) and
// read and written directly by every clip through it; scenes rebuild their look from it each
// time they are shown. Booleans default to false, ints to 0, except cframe (1). Nothing is
// saved.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game {

// clang-format off
#define TV_MYVAR_BOOLS(X)                                                                      \
    X(yes_Clicked) X(no_Clicked) X(screenDismiss) X(Hint_clicked) X(monopen) X(monVal)          \
    X(mv1Done) X(mv2Done) X(mv3Done) X(mv4Done) X(mv5Done) X(mv6Done) X(mv7Done) X(mv8Done)    \
    X(mv9Done) X(mv10Done) X(mv11Done) X(mv12Done) X(mv13Done) X(mv14Done) X(mv15Done)         \
    X(mv16Done) X(mv17Done) X(mv18Done) X(mv19Done) X(mv20Done) X(mv21Done) X(mv22Done)        \
    X(mv23Done)                                                                                 \
    X(WheelClue) X(WheelPaperClue) X(WheelDone) X(NumberClue) X(NumberDone) X(Scroll1Clue)      \
    X(Puzz1Done) X(Puzz2Done) X(Scroll2Clue) X(Scroll2Done) X(Scroll3Clue) X(Scroll3Done)       \
    X(LetterClue) X(LetterDone) X(ColorClue) X(ColorDone) X(TataClue) X(TataDone) X(DotClue)    \
    X(DotDone) X(BubbleClue) X(BubbleDone) X(MazeDone) X(MazeTaught) X(OkDone)                   \
    X(open1) X(open2) X(open3) X(open4)                                                         \
    X(hammer_hitted) X(key1_hitted) X(key2_hitted) X(key3_hitted) X(screwdriver_hitted)         \
    X(hacksawblade_hitted) X(dropicon_hitted) X(round1_hitted) X(round2_hitted)                 \
    X(Rounds_hitted) X(magnet_hitted) X(magnetstick_hitted) X(cloth_hitted) X(lens_hitted)      \
    X(tire_hitted) X(icon1_hitted) X(icon2_hitted) X(icon3_hitted) X(icon4_hitted)              \
    X(Icons1_hitted) X(Icons2_hitted) X(light1_hitted) X(light2_hitted) X(light3_hitted)        \
    X(light4_hitted)

#define TV_MYVAR_INTS(X)                                                                       \
    X(cframe, 1)                                                                                \
    X(round1Num, 0) X(round2Num, 0) X(scroll1Num, 0) X(scroll2Num, 0) X(scroll3Num, 0)          \
    X(wheelpaperNum, 0) X(hacksawbladeNum, 0) X(hammerNum, 0) X(key1Num, 0) X(key2Num, 0)       \
    X(key3Num, 0) X(screwdriverNum, 0) X(dropiconNum, 0) X(stick1Num, 0) X(magnetNum, 0)        \
    X(magnetstickNum, 0) X(clothNum, 0) X(lensNum, 0) X(tireNum, 0)                             \
    X(icon1Num, 0) X(icon2Num, 0) X(icon3Num, 0) X(icon4Num, 0)                                 \
    X(light1Num, 0) X(light2Num, 0) X(light3Num, 0) X(light4Num, 0)                             \
    X(IconCount, 0) X(LightCount, 0)
// clang-format on

struct MyVar {
#define TV_BOOL(n) bool n = false;
#define TV_INT(n, d) int n = d;
    TV_MYVAR_BOOLS(TV_BOOL)
    TV_MYVAR_INTS(TV_INT)
#undef TV_BOOL
#undef TV_INT

    /// Every field back to its default (the replay).
    void reset_fun() {
        *this = MyVar{};
    }

    /// A field of this record found by its composed name ("mv" + N + "Done",
    /// "icon" + N + "_hitted", ...): exactly one of the two is set.
    struct Field {
        bool* flag = nullptr;
        int* number = nullptr;
    };
    std::optional<Field> field(std::string_view name);
    /// Shorthands for the families read in loops; a name that is no field reads false / 0
    /// and writes nothing.
    bool flag(const std::string& name) const;
    void setFlag(const std::string& name, bool v);
    int number(const std::string& name) const;
    void setNumber(const std::string& name, int v);
    /// The field's value as text ("true", "false", or the number); nullopt for no such field.
    std::optional<std::string> describe(std::string_view name) const;
    /// Whether a field of that name exists (the catalogues' names are held against this).
    static bool hasField(std::string_view name);
};

} // namespace game
