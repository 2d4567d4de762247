// Play-script roads through the game, and the page's switches, that the browser tests and the
// benchmark share.

/** `url` as the tests open it: with the query that gives the page its test hook (web/page.js). */
export function withHook(url) {
  const u = new URL(url);
  u.searchParams.set('hook', 'on');
  return u.href;
}

/** What makes a play script in the page play exactly as headless (app/web_main.cpp). */
export const AS_HEADLESS = '?video=scripted&clock=script';

/** Title and instructions, then room "main" `settleMs` after play began
 * (tests/play/chapters/01_opening.play). */
export function toMain(settleMs = 400) {
  return `wait 14200
expect label playpage
tap play_btn
tap next_btns
wait ${settleMs}
expect label main
`;
}

/** Into room "main" as a player gets there, then right into room "f1". */
export const TO_F1 = toMain() + 'tap Right_btn\nwait 400\nexpect label f1\n';
