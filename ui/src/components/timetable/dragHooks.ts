// The two hooks every editing view's drag uses: the Alt/Shift state of the
// keyboard (a forced drop) and the pointer sensor that lets a click through.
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
