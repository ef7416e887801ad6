// Tab 3: the pre-check of the grade's blocks and the sync of the blocks
// into split-group combined lessons of the main timetable.
import { RefreshCw } from "lucide-react";
import { client } from "../../commands/client";
import { Button } from "../../components/Button";
import { deriveBlocks } from "./gdptRules";
import type { GdptContext } from "./pageContext";
import { issueCounts, type GdptPrecheckIssue } from "./precheck";
import { buildGdptCombinedItems, ordinaryLessonsReplaced } from "./syncItems";

export function PrecheckTab({ ctx, issues }: { ctx: GdptContext; issues: GdptPrecheckIssue[] }) {
  const { project, grade } = ctx;
  const blocks = deriveBlocks(project, grade);
  const subCount = blocks.reduce((n, b) => n + b.subClasses.length, 0);
  const { errors, warnings } = issueCounts(issues);

  const sync = () => {
    if (blocks.length === 0) {
      ctx.toast("error", `Khối ${grade} chưa có Kíp chạy nào để đồng bộ.`);
      return;
    }
    if (errors > 0) {
      ctx.toast("error", `Còn ${errors} lỗi nghiêm trọng ở Pre-check. Vui lòng xử lý trước khi đồng bộ sang TKB chính.`);
      return;
    }
    const items = buildGdptCombinedItems(project, grade);
    const replaced = ordinaryLessonsReplaced(project, grade);
    const names = (a: (typeof replaced)[number]) =>
      `${project.classes.find((c) => c.id === a.classId)?.name ?? a.classId} ${project.subjects.find((x) => x.id === a.subjectId)?.code ?? a.subjectId}`;
    void ctx.apply(
      async () => {
        const synced = await client.syncGdptToCombined(grade, items);
        if (replaced.length === 0) return synced;
        return client.deleteEntities("assignments", replaced.map((a) => a.id));
      },
      `Đã đồng bộ an toàn ${blocks.length} Kíp chạy Khối ${grade} lên lưới TKB chính (bảo toàn tiết đã xếp).` +
        (replaced.length > 0
          ? ` Đã bỏ ${replaced.length} phân công thường trùng môn với lớp con (${replaced.slice(0, 6).map(names).join(", ")}${replaced.length > 6 ? ", ..." : ""}).`
          : ""),
    );
  };

  return (
    <div className="flex flex-col gap-3" data-gdpt-precheck>
      <div className="flex flex-wrap items-start gap-3 rounded-lg border border-slate-200 bg-white px-4 py-3">
        <div className="min-w-0 flex-1">
          <h2 className="text-sm font-semibold text-slate-900">Kiểm tra hợp lệ đầu vào (Pre-check Mục 4.1) &amp; Đồng bộ lên TKB chính</h2>
          <p className="mt-1 text-[13px] text-slate-600">
            Rà soát trùng giáo viên/phòng nội bộ kíp, đồng nhất cấu trúc tiết, tổng quỹ tiết tuần, trùng/sót học sinh và sức chứa phòng trước khi đưa Kíp chạy vào lưới TKB chung.
          </p>
        </div>
        <Button
          variant="primary"
          icon={RefreshCw}
          disabled={errors > 0 || blocks.length === 0}
          title={errors > 0 ? "Còn lỗi chặn ở Pre-check" : blocks.length === 0 ? "Chưa có Kíp chạy nào" : undefined}
          onClick={sync}
          data-gdpt-sync
        >
          Đồng bộ {blocks.length} Kíp chạy sang TKB chính
        </Button>
      </div>
      <div className="grid grid-cols-3 gap-3">
        <Figure label={`Tổng Kíp chạy Khối ${grade}`} value={`${blocks.length} kíp • ${subCount} lớp con`} tone="text-slate-900" />
        <Figure label="Lỗi chặn bắt buộc" value={`${errors} lỗi`} tone={errors > 0 ? "text-red-700" : "text-emerald-700"} />
        <Figure label="Cảnh báo cần lưu ý" value={`${warnings} cảnh báo`} tone={warnings > 0 ? "text-amber-700" : "text-slate-900"} />
      </div>
      {issues.length === 0 ? (
        <div className="rounded-lg border border-emerald-200 bg-emerald-50 p-4 text-[13px] text-emerald-800" data-precheck-ok>
          <p className="font-semibold">Tất cả kiểm tra đầu vào đều hợp lệ!</p>
          <p className="mt-1">
            Không trùng giáo viên, không trùng phòng nội bộ, đồng nhất số tiết/tiết đôi và không vượt quỹ tiết tuần. Bạn có thể bấm Đồng bộ rồi sang Lịch chính để Xếp tự động.
          </p>
        </div>
      ) : (
        <ul className="flex flex-col gap-1.5" data-precheck-issues>
          {issues.map((issue, i) => (
            <li
              key={i}
              data-severity={issue.severity}
              className={`rounded-md border px-3 py-2 text-[13px] ${issue.severity === "error" ? "border-red-200 bg-red-50 text-red-700" : "border-amber-200 bg-amber-50 text-amber-700"}`}
            >
              <span className="font-semibold">[{issue.category}] </span>
              {issue.blockName}: {issue.message}
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

function Figure({ label, value, tone }: { label: string; value: string; tone: string }) {
  return (
    <div className="rounded-lg border border-slate-200 bg-white px-4 py-3">
      <p className="text-xs text-slate-600">{label}</p>
      <p className={`mt-1 text-lg font-semibold tabular-nums ${tone}`}>{value}</p>
    </div>
  );
}
