// The two hooks every editing view's drag uses: the Alt/Shift state of the
// keyboard (a forced drop) and the pointer sensor that lets a click through;
// and the wait before a drop may show a dialog.
// The drag's texts and timings are plain rules in lib/timetable/dragSupport.
import { useEffect, useRef } from "react";
import { PointerSensor, useSensor, useSensors } from "@dnd-kit/core";

export function useForcedKeys() {
  const forced = useRef(false);
  useEffect(() => {
    const update = (event: KeyboardEvent) => {
      forced.current = event.altKey || event.shiftKey;
    };
    window.addEventListener("keydown", update);
    window.addEventListener("keyup", update);
    return () => {
      window.removeEventListener("keydown", update);
      window.removeEventListener("keyup", update);
    };
  }, []);
  return forced;
}

// A drag starts after 4 pixels, so a plain click still selects a cell.
export function useDragSensors() {
  return useSensors(useSensor(PointerSensor, { activationConstraint: { distance: 4 } }));
}

// When a drag ends, dnd-kit keeps swallowing every click on the page for
// 50 ms (so that the release does not also click the cell under the
// pointer).  A dialog a drop opens sooner would show buttons that drop a
// click: the drop's answer is shown only once this promise, asked at the
// start of the drop handler, has resolved.  Timers of equal delay run in the
// order they were set, so this one runs after the guard has been removed.
export const DRAG_CLICK_GUARD_MS = 50;

export function dragClickGuardLifted(): Promise<void> {
  return new Promise((resolve) => window.setTimeout(resolve, DRAG_CLICK_GUARD_MS));
}
