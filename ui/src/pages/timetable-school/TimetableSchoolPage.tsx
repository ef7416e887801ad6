// The whole-school table: every class, teacher or room as a column and every
// period of the week as a row.  Lessons are selected with Shift, locked with
// Ctrl, coloured, removed, and dragged within their column; a drag is judged
// cell by cell with the same move checks as the main grid, and what cannot
// move or swap directly goes to the move planner.  Every save carries the
// placement rate recomputed from the new slot list.
//
// The page puts together its parts (the toolbar with the bulk actions, the
// selection bar, the drag status, the teachers' gaps, the table with its
// drag handling, the dialogs); their shared state is the store's school
// slice, reset when the page closes.
import { useEffect } from "react";
import { appStore } from "../../store";
import { DragStatus } from "./DragStatus";
import { SchoolDialogs, SchoolGrid } from "./SchoolGrid";
import { useHighlightMoved } from "./schoolEdits";
import { BulkActionDialog, SchoolToolbar } from "./SchoolToolbar";
import { useSchoolView } from "./schoolView";
import { SelectionBar } from "./SelectionBar";
import { TeacherGaps } from "./TeacherGaps";

export default function TimetableSchoolPage() {
  const view = useSchoolView();
  const highlight = useHighlightMoved();
  // A fresh view on every visit, as when this state lived in the page.
  useEffect(() => () => appStore.getState().resetSchool(), []);
  if (!view) return null;
  return (
    <div className="flex h-full min-h-0 flex-col gap-2" data-timetable-school>
      <SchoolToolbar view={view} />
      <p className="text-[12px] text-slate-600">
        <b>Ctrl + Nhấp:</b> Cố định / bỏ cố định tiết (xanh dương đậm) · <b>Shift + Nhấp:</b> Chọn nhiều tiết cùng lúc · <b>Kéo - Thả:</b> Dịch chuyển & tự động
        gợi ý chuỗi hoán đổi · <span className="font-semibold text-purple-800">Màu tím đậm: Ngoại lệ có tiết</span>
      </p>
      <SelectionBar view={view} />
      <DragStatus view={view} />
      <TeacherGaps view={view} />
      <SchoolGrid view={view} />
      <BulkActionDialog view={view} />
      <SchoolDialogs view={view} highlight={highlight} />
    </div>
  );
}
