// Phones and tablets. The game is made to be held sideways (its stage is 960x640, stretched to
// fill the screen), so on a phone or tablet held upright the page covers the stage with a
// "turn your phone" screen; the game counts that as going to the background, as when the page
// is hidden (the clock holds, the sounds stop), and comes back when the phone is turned. The
// first tap on a phone or tablet asks for full screen and, where the browser allows it, locks
// the screen to landscape; a player who leaves full screen is not asked again in that visit.
//
// A phone or tablet, here: the primary pointer is coarse (a finger) and the screen's shorter
// side is at most 1024 CSS pixels (the largest tablets'). A desktop's pointer is fine, and so is
// a touch-screen laptop's, whose primary pointer is its touchpad: a tall desktop window plays.
const TollivarPhone = (function () {
  var MAX_SHORT_SIDE = 1024;
  var PHONE_SHORT_SIDE = 600; // at most this: a phone, else a tablet (the screen's wording)

  var cover = null;
  var upright = false;
  var asked = false;
  var lock = 'none'; // 'none' | 'asked' | 'locked' | 'refused'

  function shortSide() {
    return Math.min(window.screen.width || 0, window.screen.height || 0);
  }

  function isPhoneOrTablet() {
    var coarse = !!(window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
    var side = shortSide();
    return coarse && side > 0 && side <= MAX_SHORT_SIDE;
  }

  function installed() {
    return !!(window.matchMedia && window.matchMedia('(display-mode: fullscreen)').matches) ||
      window.navigator.standalone === true;
  }

  function fullscreenElement() {
    return document.fullscreenElement || document.webkitFullscreenElement || null;
  }

  // The loop reads covered() on every visibilitychange (platform/web/web_loop.cpp), so each
  // change of the cover is announced as one.
  function check() {
    var now = isPhoneOrTablet() && window.innerHeight > window.innerWidth;
    if (now === upright) return;
    upright = now;
    cover.hidden = !now;
    document.dispatchEvent(new Event('visibilitychange'));
  }

  function lockLandscape() {
    var o = window.screen.orientation;
    if (!o || typeof o.lock !== 'function') return;
    lock = 'asked';
    o.lock('landscape').then(function () { lock = 'locked'; }, function () { lock = 'refused'; });
  }

  // Once per visit, on the first tap: full screen is a gesture's privilege.
  function firstTap() {
    if (asked || !isPhoneOrTablet()) return;
    asked = true;
    if (installed() || fullscreenElement()) { lockLandscape(); return; }
    var root = document.documentElement;
    var request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (!request) return;
    var done = request.call(root, { navigationUI: 'hide' });
    if (done && typeof done.then === 'function') done.then(lockLandscape, function () {});
  }

  return {
    /** Starts watching the page's shape; `element` is the upright screen. */
    init: function (element) {
      cover = element;
      var text = cover.querySelector('[data-device]');
      if (text) text.textContent = shortSide() > PHONE_SHORT_SIDE ? 'tablet' : 'phone';
      window.addEventListener('resize', check);
      window.addEventListener('orientationchange', check);
      if (window.screen.orientation) window.screen.orientation.addEventListener('change', check);
      window.addEventListener('touchend', firstTap, true);
      window.addEventListener('pointerup', function (e) {
        if (e.pointerType !== 'mouse') firstTap();
      }, true);
      check();
      // The page's style showed the screen by its own rule until now (index.html).
      document.documentElement.classList.add('phone-ready');
    },
    /** True while the upright screen covers the game. */
    covered: function () { return upright; },
    /** What the page did: for the test hook. */
    state: function () {
      return {
        phoneOrTablet: isPhoneOrTablet(), upright: upright, fullscreenAsked: asked,
        fullscreen: !!fullscreenElement(), lock: lock,
      };
    },
  };
})();

// A global of the page, as the page's other parts are (web/README.md lists them).
window.TollivarPhone = TollivarPhone;
export default TollivarPhone;
