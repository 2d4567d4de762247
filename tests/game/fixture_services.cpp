// The fixture's player-service parts: the rate button, the offer panel with its buttons, the
// hint video card, the more-games panel, the privacy link and the scroller, under the names
// the code looks up.
#include "game_fixture.h"

namespace game::test {

namespace {

json layerOf(const std::string& name, json keys) {
    return {{"name", name}, {"keys", keys}};
}

json at(int frame, const std::string& name, const std::string& cls, double x, double y,
        bool visible = true) {
    json inst = {{"name", name}, {"class", cls}, {"x", x}, {"y", y}};
    if (!visible) inst["visible"] = false;
    return {{"frame", frame}, {"instance", inst}};
}

json gap(int frame) {
    return {{"frame", frame}};
}

json withChildren(json cls, json layers) {
    for (auto& l : layers)
        cls["layers"].push_back(l);
    return cls;
}

} // namespace

void addServiceParts(json& c) {
    // The offer panel: a full-screen dim with the yes / no buttons clip.
    c["Symbol2copy17_117"] = {
        {"layers",
         json::array(
             {layerOf("vid_Btn", json::array({at(1, "vid_Btn", "FxButton", -75, 0)})),
              layerOf("vidNo_Btn", json::array({at(1, "vidNo_Btn", "FxButton", 75, 0)}))})}};
    c["FxWatchVid"] = withChildren(
        rectClass(0, 0, 960, 640),
        json::array(
            {layerOf("buttons", json::array({at(1, "buttons", "Symbol2copy17_117", 480, 400)}))}));
    // The hint video card: full screen, a few frames of animation, its close button.
    c["HintVideoCard"] = withChildren(
        rectClass(0, 0, 960, 640, 20),
        json::array(
            {layerOf("close", json::array({at(1, "close_btn", "FxButton", 900, 60, false)}))}));
    // The more-games panel (a direct child of the root) and its seven buttons.
    json panel = json::array();
    for (int n = 1; n <= 4; ++n)
        panel.push_back(layerOf(
            "b" + std::to_string(n),
            json::array({at(1, "b" + std::to_string(n), "FxButton", -105 + 70 * (n - 1), -22)})));
    panel.push_back(layerOf("yes", json::array({at(1, "yes", "FxButton", -62, 60)})));
    panel.push_back(layerOf("no", json::array({at(1, "no", "FxButton", 0, 60)})));
    panel.push_back(layerOf("rateBtn", json::array({at(1, "rateBtn", "FxButton", 62, 60)})));
    c["morebg_7copy_8"] = {{"layers", panel}};
    c["Symbol109copy_25"] = rectClass(-40, -15, 80, 30);
    // The scroller: a tall strip in a window, the arrows beside it.
    c["FxStrip"] = rectClass(0, 0, 500, 1800);
    c["river_77"] = {
        {"clip", {0, 0, 620, 387}},
        {"layers",
         json::array(
             {layerOf("content", json::array({at(1, "content", "FxStrip", 0, 0)})),
              layerOf("Up_Arr", json::array({at(1, "Up_Arr", "FxButton", 570, 100)})),
              layerOf("Down_Arr", json::array({at(1, "Down_Arr", "FxButton", 570, 287)}))})}};

    // The root: the offer panel's class, and the service parts on their screens.
    json& layers = c["Ads"]["layers"];
    for (auto& l : layers)
        if (l["name"] == "watch_vid") l["keys"][0]["instance"]["class"] = "FxWatchVid";
    layers.push_back(layerOf("rateBtn", json::array({at(2, "rateBtn", "FxButton", 820, 28), gap(5),
                                                     at(10, "rateBtn", "FxButton", 820, 28)})));
    layers.push_back(
        layerOf("morebg_7copy_8",
                json::array({at(2, "morebg_7copy_8", "morebg_7copy_8", 700, 300), gap(3)})));
    layers.push_back(
        layerOf("Symbol109copy_25",
                json::array({at(2, "Symbol109copy_25", "Symbol109copy_25", 78, 612), gap(3)})));
    layers.push_back(
        layerOf("river_77", json::array({at(3, "river_77", "river_77", 100, 100), gap(4)})));
    layers.push_back(
        layerOf("videoAd", json::array({at(4, "videoAd", "HintVideoCard", 0, 0, false), gap(10)})));
}

} // namespace game::test
