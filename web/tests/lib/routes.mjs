// Play-script roads through the game that the browser tests and the benchmark share.

/** Into room "f1" as a player gets there (tests/play/chapters/01_opening.play), then right. */
export const TO_F1 = `wait 14200
expect label playpage
tap play_btn
tap next_btns
wait 400
expect label main
tap Right_btn
wait 400
expect label f1
`;
