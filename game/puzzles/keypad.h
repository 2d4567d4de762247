// The two keypads: buttons pressed in one fixed order, after the keypad's clue was met. The
// presses are compared with the code position by position, counted from the visit's first.
#pragma once

#include "runtime/stage.h"

#include <vector>

namespace game {

class Keypad : public rt::Clip {
  public:
    int Count = 0;    ///< presses made in this visit
    int CrtCount = 0; ///< presses that matched the code at their position

  protected:
    void construct() override;
    /// The code; position 0 is a blank entry, press k is compared with position k.
    virtual std::vector<int> code() const = 0;
    virtual bool clue() const = 0;
    virtual bool solved() const = 0;
    virtual int buttons() const = 0;
    virtual void onSuccess() = 0;
    /// Frame of the keypad face, and the frame of the opened state the face jumps to.
    virtual int keypadFrame() const = 0;
    virtual int openedFrame() const = 0;
    virtual void afterKeypadEntry() {}
    void disarmButtons();
    /// A reward pickup: hidden once taken, otherwise armed with `take`.
    void offer(const char* pickup, int taken, rt::EventType type, rt::Callback<void()> take);

  private:
    void num_fun(rt::Event& e);
    void check_fun();
    std::vector<int> arr;
};

/// Symbol41_234, box1 of close-up mv23: two round slots, then two buttons; 8 presses.
class RoundKeypad : public Keypad {
  protected:
    void construct() override;
    std::vector<int> code() const override { return {0, 2, 1, 1, 2, 1, 2, 1, 1}; }
    bool clue() const override;
    bool solved() const override;
    int buttons() const override { return 2; }
    void onSuccess() override;
    int keypadFrame() const override { return 2; }
    int openedFrame() const override { return 3; }
    void afterKeypadEntry() override;
};

/// Symbol67_38, close-up mv3: five buttons; 6 presses.
class BubbleKeypad : public Keypad {
  protected:
    void construct() override;
    std::vector<int> code() const override { return {0, 2, 5, 1, 4, 2, 3}; }
    bool clue() const override;
    bool solved() const override;
    int buttons() const override { return 5; }
    void onSuccess() override;
    int keypadFrame() const override { return 2; }
    int openedFrame() const override { return 9; }
};

} // namespace game
