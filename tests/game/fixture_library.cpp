/*
 * Builds the json description of a small clip library for the game tests, made of plain
 * rectangles, empty timelines and named child instances. Helpers turn sizes, labels and layers
 * into class entries, and fixtureLibrary collects these in one object keyed by class name, working
 * up from simple shapes through close-ups, rooms and the bar to the ten-frame root, Ads. Instances
 * refer to classes by name string, so renaming a key means renaming it wherever it is placed.
 * Frame numbers bind the entries too: a class's labels, its frame count and the frame ranges of
 * its children have to agree.
 */
#include "game_fixture.h"

namespace game::test {

namespace {

// The layers entry is present but empty, so the class has a timeline to play and labels to stop at
// while drawing nothing and offering no area to touch.
json emptyClass(int frames, json labels = json::object()) {
    return {{"frames", frames}, {"labels", labels}, {"layers", json::array()}};
}

/// A class with its own art (a rect) on every frame, and named children on layers above it.
json classWith(int frames, json labels, json rect, json layers) {
    // Arrays are built with json::array() because a braced list whose items are all pairs starting
    // with a string would be read as an object instead.
    json all = json::array();
    all.push_back(
        {{"name", "art"},
         {"keys",
          json::array({{{"frame", 1},
                        {"shapes", json::array({{{"rect", rect}, {"fill", "#808080"}}})}}})}});
    // The art went in first, so the children keep the order they were given and all lie above it.
    for (auto& l : layers)
        all.push_back(l);
    return {{"frames", frames}, {"labels", labels}, {"layers", all}};
}

// The last three arguments are the first frame, the last frame and the parent's frame count: 2, 6,
// 25 puts mchit1 on frames 2 to 6 of the 25-frame FxCloseup. The defaults suit a child that is
// there from the first frame of a short class.
json place(const std::string& name, const std::string& cls, double x, double y, int from = 1,
           int to = 1, int frames = 1) {
    return instanceLayer(name, cls, x, y, from, to, frames);
}

} // namespace

// Every call builds a new value and shares nothing, so a test may alter the result without
// affecting another test.
json fixtureLibrary() {
    json c = json::object();
    c["FxButton"] = rectClass(-30, -30, 60, 60);
    c["FxTwoFrames"] = rectClass(-30, -30, 60, 60, 2);
    // The rect has no fill, unlike the art of the other classes. It reaches 60 units each way from
    // the origin, so inside FxBox, whose art reaches 50, it sticks out by 10 on every side.
    c["FxHit"] = {
        {"layers",
         json::array(
             {{{"name", "hit"},
               {"keys",
                json::array({{{"frame", 1},
                              {"shapes", json::array({{{"rect", {-60, -60, 120, 120}}}})}}})}}})}};
    c["FxEmpty"] = emptyClass(1);
    // A long timeline without art: code that waits for its end has 274 frames to run through, yet
    // nothing is drawn over the root.
    c["Symbol3copy6_1"] = emptyClass(274);
    c["BlackTween"] = emptyClass(10);
    c["Symbol6copy2_2"] = emptyClass(1);
    c["FxPanel"] = classWith(1, json::object(), {0, 0, 100, 100}, json::array());
    // A scene box: a1 waits, a2 opens, a3 opened, with a hit area and a pickup.
    c["FxBox"] = classWith(18, {{"a1", 1}, {"a2", 2}, {"a3", 18}}, {-50, -50, 100, 100},
                           json::array({place("mchit1", "FxHit", 0, 0)}));
    // Close-ups: frame 1 a small in-room view, frame 2 the zoomed view, solved labels further on.
    json labels = {{"a2", 2}, {"a3", 3}, {"a4", 4}, {"a5", 5}, {"a6", 6}, {"a7", 7}, {"a8", 25}};
    // The second key replaces the first from frame 2 on and holds to the end. On frame 1 the
    // close-up is thus a 50-unit square with its corner at the origin, and afterwards an 800 by
    // 600 picture centred on it.
    json closeupKeys = json::array(
        {{{"frame", 1}, {"shapes", json::array({{{"rect", {0, 0, 50, 50}}, {"fill", "#a0a0a0"}}})}},
         {{"frame", 2},
          {"shapes", json::array({{{"rect", {-400, -300, 800, 600}}, {"fill", "#202020"}}})}}});
    c["FxCloseup"] = {{"frames", 25},
                      {"labels", labels},
                      {"layers", json::array({{{"name", "art"}, {"keys", closeupKeys}},
                                              place("box1", "FxBox", 0, 0, 2, 2, 25),
                                              place("mchit1", "FxHit", 0, 0, 2, 6, 25)})}};
    // Puzzle classes under their real names, with just the children their code looks up.
    json wheelLabels = json::object();
    // Label and frame number coincide, a1 on frame 1 up to a9 on frame 9, so a wheel can be read
    // by either. FxDial below has the same nine frames but no labels, so only its frame number
    // tells its position.
    for (int k = 1; k <= 9; ++k)
        wheelLabels["a" + std::to_string(k)] = k;
    c["FxWheel"] = classWith(9, wheelLabels, {-20, -20, 40, 40}, json::array());
    c["FxDial"] = classWith(9, json::object(), {-20, -20, 40, 40}, json::array());
    c["FxSlot"] = classWith(11, json::object(), {-15, -15, 30, 30}, json::array());
    // Gives a puzzle the same two pictures as FxCloseup, small on frame 1 and zoomed from frame 2,
    // with its own frame count, labels and children above. Children meant for the zoomed view
    // therefore start at frame 2 or later.
    auto puzzle = [&](int frames, json marks, json layers) {
        json all = json::array();
        all.push_back(
            {{"name", "art"},
             {"keys",
              json::array(
                  {{{"frame", 1},
                    {"shapes", json::array({{{"rect", {0, 0, 50, 50}}, {"fill", "#a0a0a0"}}})}},
                   {{"frame", 2},
                    {"shapes",
                     json::array({{{"rect", {-400, -300, 800, 600}}, {"fill", "#202020"}}})}}})}});
        for (auto& l : layers)
            all.push_back(l);
        return json{{"frames", frames}, {"labels", marks}, {"layers", all}};
    };
    // Names run from prefix + from to prefix + to, both included, and x restarts at -100 whatever
    // the first number is: d2 to d11 stand at -100, -40 and so on up to 440. The step of 60 equals
    // the width of FxButton, so neighbours meet at their edges without overlapping.
    auto row = [&](const char* prefix, int from, int to, const char* cls, int frame, int frames,
                   double y) {
        json out = json::array();
        for (int n = from; n <= to; ++n)
            out.push_back(place(prefix + std::to_string(n), cls, -100 + 60 * (n - from), y, frame,
                                frame, frames));
        return out;
    };
    // Flattens one level, so rows and single children end up as one list of layers. Putting a row
    // straight into the list would nest an array where a layer object belongs.
    auto join = [](std::initializer_list<json> parts) {
        json out = json::array();
        for (const auto& p : parts)
            for (const auto& x : p)
                out.push_back(x);
        return out;
    };
    // The dials are there on frame 2 only, and round1 on frame 20 only, the frame of label a4.
    // Moving that label means moving the child's range and the frame count with it; the next two
    // puzzles follow the same pattern with frames 7 and 9.
    c["Symbol1copy9_28"] =
        puzzle(20, {{"a3", 3}, {"a4", 20}},
               join({row("d", 1, 4, "FxDial", 2, 20, 0),
                     json::array({place("round1", "FxButton", 0, 150, 20, 20, 20)})}));
    c["Symbol34_33"] =
        puzzle(7, {{"a3", 3}, {"a4", 7}},
               join({row("c", 1, 4, "FxWheel", 2, 7, 0), row("d", 1, 4, "FxButton", 2, 7, 0),
                     json::array({place("hacksawblade", "FxButton", 0, 150, 7, 7, 7)})}));
    c["Symbol67_38"] = puzzle(9, {{"a3", 3}, {"a4", 9}},
                              join({row("c", 1, 5, "FxButton", 2, 9, 0),
                                    json::array({place("icon4", "FxButton", 0, 150, 9, 9, 9)})}));
    // The d row starts at 2, so there is no d1 here. The rows lie at y 100 and -100 and the two
    // buttons at y 200, so no button covers a piece: the d row ends at 130 and the buttons begin
    // at 170.
    c["Symbol80_230"] =
        puzzle(84, {{"a3", 3}},
               join({row("d", 2, 11, "FxButton", 2, 84, 100), row("c", 1, 5, "FxSlot", 2, 84, -100),
                     json::array({place("wrongbtn", "FxButton", -300, 200, 2, 2, 84),
                                  place("okbtn", "FxButton", 300, 200, 2, 2, 84)})}));
    // Each stage has its own children: mchit1, round1 and round2 on frame 1, c1 and c2 on frame 2,
    // tire and light2 on frame 3. Only magnet spans two stages, frames 2 and 3.
    c["Symbol41_234"] =
        classWith(3, {{"a1", 1}, {"a2", 2}, {"a3", 3}}, {-50, -50, 100, 100},
                  join({json::array({place("mchit1", "FxHit", 0, 0, 1, 1, 3),
                                     place("round1", "FxButton", -40, 0, 1, 1, 3),
                                     place("round2", "FxButton", 40, 0, 1, 1, 3),
                                     place("magnet", "FxButton", 0, -150, 2, 3, 3),
                                     place("tire", "FxButton", -150, 150, 3, 3, 3),
                                     place("light2", "FxButton", 150, 150, 3, 3, 3)}),
                        row("c", 1, 2, "FxButton", 2, 3, 100)}));
    // The ball maze: a wall right of the start, a block touching only the body's upper half, zones.
    auto rectShape = [](double x, double y, double w, double h) {
        return json{{"rect", {x, y, w, h}}, {"fill", "#3a6"}};
    };
    // The dot starts at (0, 200) and its body reaches 8 units each way, covering y 192 to 208. The
    // wall spans x 60 to 80 and y 100 to 300, so a move right meets it once the dot's x reaches
    // 52. The band spans y 202 to 210 and ends at x -200, so a move left at the same height meets
    // it at x -192.
    c["FxWalls"] = {
        {"layers",
         json::array(
             {{{"name", "w"},
               {"keys",
                json::array(
                    {{{"frame", 1},
                      {"shapes",
                       json::array(
                           {rectShape(60, 100, 20, 200),              // a wall right of the start
                            rectShape(-300, 202, 100, 8)})}}})}}})}}; // a band left of it, as deep
                                                                      // as the body's lower edge
    c["FxBody"] = classWith(1, json::object(), {-8, -8, 16, 16}, json::array());
    // The body sits one level down as dd, so the dot itself has no art of its own. FxHazard is
    // nested the same way, while FxZone carries its rect directly.
    c["FxDot"] = {{"layers", json::array({place("dd", "FxBody", 0, 0)})}};
    c["FxFollower"] = classWith(1, json::object(), {-2, -2, 4, 4}, json::array());
    c["FxZone"] = classWith(1, json::object(), {-20, -20, 40, 40}, json::array());
    c["FxHazard"] = {{"layers", json::array({place("dd", "FxZone", 0, 0)})}};
    c["FxSwitch"] =
        classWith(3, {{"a1", 1}, {"a2", 2}, {"a3", 3}}, {-10, -10, 20, 20}, json::array());
    // The maze pieces exist on frame 3 only, so code must be at a3 before it looks for them. The
    // layout leaves room to pass: hit5 covers x 0 to 40 and hit4 x -20 to 20, so a body going up
    // at x -10, covering -18 to -2, misses hit5 and still meets hit4. Going left from the start,
    // the body reaches hit1 at x -102, well before the band.
    c["Symbol27copy3_170"] = puzzle(10, {{"a2", 2}, {"a3", 3}, {"a4", 4}, {"a5", 10}},
                                    json::array({place("mchit1", "FxHit", 0, 0, 2, 3, 10),
                                                 place("dropicon", "FxButton", 0, 0, 1, 2, 10),
                                                 place("maze_mc", "FxWalls", 0, 0, 3, 3, 10),
                                                 place("hit1", "FxZone", -130, 200, 3, 3, 10),
                                                 place("hit2", "FxZone", -130, 80, 3, 3, 10),
                                                 place("hit3", "FxZone", 20, 60, 3, 3, 10),
                                                 place("hit4", "FxZone", 0, -40, 3, 3, 10),
                                                 place("hit5", "FxHazard", 20, 0, 3, 3, 10),
                                                 place("hit6", "FxHazard", 300, 380, 3, 3, 10),
                                                 place("Endpoint", "FxZone", -100, -40, 3, 3, 10),
                                                 place("wh1", "FxSwitch", -200, -100, 3, 3, 10),
                                                 place("wh2", "FxSwitch", -170, -100, 3, 3, 10),
                                                 place("wh3", "FxSwitch", -140, -100, 3, 3, 10),
                                                 place("ball1", "FxSwitch", 0, 200, 3, 3, 10),
                                                 place("dot_mc", "FxDot", 0, 200, 3, 3, 10),
                                                 place("ball", "FxButton", 0, 200, 3, 3, 10),
                                                 place("mdot", "FxFollower", 0, 0, 3, 3, 10),
                                                 place("round2", "FxButton", 0, 100, 10, 10, 10)}));
    // The puzzle is one level deeper than the others: this close-up only holds Symbol41_234 as
    // box1, on the zoomed frame.
    c["FxCloseup23"] =
        puzzle(2, json::object(), json::array({place("box1", "Symbol41_234", 0, 0, 2, 2, 2)}));

    // Room containers: close-ups at distinct places so taps find them.
    const std::vector<std::vector<int>> rooms = {{1, 2, 3, 4},     {5, 6, 7, 8},
                                                 {9, 10},          {11, 12, 13, 14, 23},
                                                 {15, 16, 17, 18}, {19, 20, 21, 22}};
    // Rooms are numbered from 1 in their class names, while the mv numbers run across all rooms,
    // each appearing once. A number listed in the wrong row would put that close-up in another
    // room.
    for (size_t r = 0; r < rooms.size(); ++r) {
        json layers = json::array();
        int k = 0;
        for (int n : rooms[r]) {
            // The numbers with a puzzle of their own get that class; the rest share the plain
            // FxCloseup.
            std::string cls = n == 2    ? "Symbol34_33"
                              : n == 3  ? "Symbol67_38"
                              : n == 4  ? "Symbol1copy9_28"
                              : n == 11 ? "Symbol80_230"
                              : n == 23 ? "FxCloseup23"
                              : n == 10 ? "Symbol27copy3_170"
                                        : "FxCloseup";
            // The place depends on the position in the row, not on the number: mv23 is fifth in
            // its room and stands at x 700. The small view is 50 wide, so with steps of 120 the
            // first covers 220 to 270 and the second starts at 340.
            layers.push_back(place("mv" + std::to_string(n), cls, 220 + 120 * k++, 150));
        }
        c["FxRoom" + std::to_string(r + 1)] = {{"layers", layers}};
    }
    // The bar: items parked out of view, anchors down the left edge; stacks carry a count text.
    json content = json::array();
    // At x -200 an item 60 wide ends at -170, left of the stage edge. All 21 names exist from the
    // start, so an item can be found before it is in the bar.
    for (int id = 1; id <= 21; ++id) {
        std::string cls = id == 1 || id == 19 ? "FxStackItem" : "FxTwoFrames";
        content.push_back(place("md" + std::to_string(id), cls, -200, 100 + id));
    }
    // The anchors have no art and only mark positions. Their x of 46 is the middle of the 92-wide
    // bar, and steps of 80 leave 20 units between items 60 high; the last, nn5 at y 550, still
    // fits in the height of 640.
    for (int k = 0; k < 6; ++k)
        content.push_back(place("nn" + std::to_string(k), "FxEmpty", 46, 150 + 80 * k));
    c["FxBadge"] = {
        {"layers",
         json::array(
             {{{"name", "t"},
               {"keys",
                json::array({{{"frame", 1},
                              {"instance",
                               {{"name", "stext"},
                                {"class", "@text"},
                                {"text", {{"value", "1"}, {"box", {0, 0, 20, 20}}}}}}}})}}})}};
    // The count is reached in two steps, txt and then stext inside it, and txt stays through all
    // four frames so the text is there whichever one is shown.
    c["FxStackItem"] = classWith(4, json::object(), {-30, -30, 60, 60},
                                 json::array({place("txt", "FxBadge", 10, 10, 1, 4, 4)}));
    c["FxContent"] = {{"layers", content}};
    c["FxPannals"] = classWith(1, json::object(), {0, 0, 92, 640},
                               json::array({place("content", "FxContent", 0, 0)}));
    // The drag proxy: 21 frames, the stack pictures and the tire as children.
    json proxyLayers = json::array({place("md1", "FxButton", 0, 0, 1, 1, 21),
                                    place("md19", "FxButton", 0, 0, 19, 19, 21),
                                    place("md20", "FxButton", 0, 0, 20, 20, 21)});
    // The children's frames match the numbers in their names, so md19 is there only when the proxy
    // shows frame 19. On frames without a child only the proxy's own rect is drawn.
    c["FxProxy"] = classWith(21, json::object(), {-30, -30, 60, 60}, proxyLayers);
    c["FxExamine"] = {{"frames", 6},
                      {"layers", json::array({place("btn", "FxButton", 250, -100, 1, 6, 6),
                                              place("box1", "FxBox", 0, 100, 3, 3, 6)})}};
    c["FxPauseResume"] = {{"layers", json::array({place("pause_btn", "FxButton", 480, 320)})}};
    c["FxPauseBg"] = classWith(1, json::object(), {0, 0, 960, 640},
                               json::array({place("resume", "_2015halloween_120", 0, 0)}));
    // FxPauseBg already names this class. That works because an instance holds just the name, so
    // only the finished object needs the entry; the copy has to come before the erase below.
    c["_2015halloween_120"] = c["FxPauseResume"];
    c.erase("FxPauseResume");

    // The root: ten frames, its children on the frames the game expects them.
    json L = json::array();
    // As the first layer it lies under all the others, and with no later key it fills the 960 by
    // 640 stage on all ten frames.
    L.push_back({{"name", "bg"},
                 {"keys", json::array({{{"frame", 1},
                                        {"shapes", json::array({{{"rect", {0, 0, 960, 640}},
                                                                 {"fill", "#000"}}})}}})}});
    L.push_back(place("splash", "Symbol3copy6_1", 0, 0, 1, 1, 10));
    L.push_back(place("icon1", "FxButton", 300, 560, 4, 4, 10));
    L.push_back(place("scroll1", "FxButton", 700, 545, 5, 5, 10));
    L.push_back(instanceLayer("icon2", "FxButton", 830, 560, 6, 6, 10));
    L.push_back(instanceLayer("box1", "FxBox", 340, 490, 6, 6, 10));
    L.push_back(place("icon3", "FxButton", 760, 590, 7, 7, 10));
    L.push_back(place("hammer", "FxButton", 400, 580, 9, 9, 10));
    // Room r sits on frame 3 + r alone: Clip1 on 4, labelled main, and Clip6 on 9, labelled f5.
    // Loose items such as icon1 and hammer are placed on a room's frame by the same count.
    for (int r = 1; r <= 6; ++r)
        L.push_back(place("Clip" + std::to_string(r), "FxRoom" + std::to_string(r), 0, 0, 3 + r,
                          3 + r, 10));
    L.push_back(place("checker", "Symbol6copy2_2", 0, 0, 4, 9, 10));
    L.push_back(place("pannals", "FxPannals", 0, 0, 4, 9, 10));
    // Written out by hand because a text field carries its value and box in the instance itself.
    // The key on frame 10 has no instance and so ends the timer, leaving it on frames 4 to 9 like
    // the buttons below.
    L.push_back(
        {{"name", "timer_txt"},
         {"keys", json::array({{{"frame", 4},
                                {"instance",
                                 {{"name", "timer_txt"},
                                  {"class", "@text"},
                                  {"x", 890},
                                  {"y", 28},
                                  {"text", {{"value", "00:00"}, {"box", {-50, -15, 100, 30}}}}}}},
                               {{"frame", 10}}})}});
    L.push_back(place("pause_btn", "FxTwoFrames", 46, 38, 4, 9, 10));
    L.push_back(place("walk_btn", "FxButton", 150, 596, 4, 9, 10));
    L.push_back(place("Right_btn", "FxButton", 925, 320, 4, 9, 10));
    L.push_back(place("Left_btn", "FxButton", 127, 320, 4, 9, 10));
    L.push_back(place("Down_btn", "FxButton", 526, 604, 4, 9, 10));
    L.push_back(place("Up_btn", "FxButton", 526, 36, 4, 9, 10));
    // Parked right of the 960-wide stage, as called is parked left of it at -500, so both can be
    // found by name on every room frame without covering anything.
    L.push_back(place("panel", "FxExamine", 1500, 230, 4, 9, 10));
    L.push_back(place("called", "FxProxy", -500, 0, 4, 9, 10));
    L.push_back(place("BlackTween", "BlackTween", 0, 0, 4, 9, 10));
    L.push_back(place("pauseBg", "FxPauseBg", 0, 0, 4, 9, 10));
    L.push_back(place("watch_vid", "FxPanel", 300, 200, 4, 9, 10));
    // Unlike its neighbours, which end with the rooms, this one is there from frame 1 to frame 10.
    L.push_back(place("popUp", "FxPanel", 400, 250, 1, 10, 10));
    L.push_back(place("play_btn", "FxButton", 480, 420, 2, 2, 10));
    L.push_back(place("next_btns", "FxButton", 860, 560, 3, 3, 10));
    // Frame 10 is the last, so this text needs no closing key.
    L.push_back(
        {{"name", "total_txt"},
         {"keys", json::array({{{"frame", 10},
                                {"instance",
                                 {{"name", "total_txt"},
                                  {"class", "@text"},
                                  {"x", 480},
                                  {"y", 300},
                                  {"text", {{"value", ""}, {"box", {-100, -20, 200, 40}}}}}}}})}});
    L.push_back(place("again_btn", "FxButton", 480, 500, 10, 10, 10));
    // The frame count here is the one passed as the last argument to each child above, and the
    // labels name the frames those ranges are built on. Inserting a frame means shifting all three
    // together.
    c["Ads"] = {{"frames", 10},
                {"labels",
                 {{"playpage", 2},
                  {"instrcutionpage", 3},
                  {"main", 4},
                  {"f1", 5},
                  {"f2", 6},
                  {"f3", 7},
                  {"f4", 8},
                  {"f5", 9},
                  {"finalpages", 10}}},
                {"layers", L}};
    return {{"classes", c}};
}

} // namespace game::test
