// The user guide's window, loaded as its own script the first time the
// planner opens it.
import { lazy, Suspense } from "react";
import { useAppStore } from "../store";

const GuideWindow = lazy(() => import("./guide/GuideWindow"));

export function UserGuide() {
  const open = useAppStore((s) => s.guideOpen);
  const set = useAppStore((s) => s.setFrame);
  if (!open) return null;
  return (
    <Suspense fallback={null}>
      <GuideWindow onClose={() => set({ guideOpen: false })} />
    </Suspense>
  );
}
