// The progress dialog of a background solve and the preview of its result,
// shared by the solver panel and the main grid.  Nothing is saved until the
// planner approves the preview.
import type { SolveResult } from "../../commands/generated";
import { isCompleteResult, percentText } from "../../lib/timetable/completeness";
import type { SolveProgress } from "../../lib/timetable/solveRun";
import { Button } from "../Button";
import { Modal } from "../Modal";

const one = (n: number) => n.toFixed(1);

export function SolveProgressDialog({
  open,
  progress,
  title = "Đang chạy thuật toán xếp Thời khóa biểu tự động",
  onCancel,
}: {
  open: boolean;
  progress: SolveProgress | null;
  title?: string;
  onCancel?: () => void;
}) {
  const rate = Math.min(100, Math.max(0, progress?.placementRate ?? 0));
  const complete = progress?.complete === true;
  const total = progress?.totalLessons ?? 0;
  const score = progress?.qualityScore ?? 0;
  return (
    <Modal open={open} onClose={() => {}} busy title={title} width={520}>
      <div data-solve-progress className="space-y-3">
        <p className="text-slate-700">{progress?.phase || "Đang khởi tạo dữ liệu và phân tích ràng buộc..."}</p>
        <div>
          <div className="flex justify-between text-[13px] text-slate-600">
            <span>Tiến độ xếp kín</span>
            <span className="tabular-nums">{percentText(rate, complete)}</span>
          </div>
          <div className="mt-1 h-2 rounded bg-slate-100">
            <div className="h-2 rounded bg-sky-600" style={{ width: `${Math.max(6, rate)}%` }} />
          </div>
        </div>
        <dl className="grid grid-cols-3 gap-2 text-[13px]">
          <div>
            <dt className="text-slate-600">Số tiết đã xếp</dt>
            <dd className="font-semibold tabular-nums">{total === 0 ? "..." : `${progress?.placedLessons ?? 0}/${total}`}</dd>
          </div>
          <div>
            <dt className="text-slate-600">Chất lượng tạm</dt>
            <dd className="font-semibold tabular-nums">{score === 0 ? "..." : `${one(score)}/100`}</dd>
          </div>
          <div>
            <dt className="text-slate-600">Thời gian</dt>
            <dd className="font-semibold tabular-nums">{one((progress?.elapsedMs ?? 0) / 1000)}s</dd>
          </div>
        </dl>
        <p className="text-[13px] text-slate-600">
          Sau khi chạy xong, hệ thống sẽ hiển thị bảng kết quả để bạn xem trước và xác nhận trước khi ghi vào TKB.
        </p>
        {onCancel && (
          <div className="flex justify-end">
            <Button variant="secondary" data-solve-cancel onClick={onCancel}>
              Dừng sớm & xem kết quả tốt nhất
            </Button>
          </div>
        )}
      </div>
    </Modal>
  );
}

export type PreviewMode = "solve" | "single_class" | "optimize";

export function previewTitle(result: SolveResult, mode: PreviewMode, label?: string): string {
  if (mode === "optimize") return "Hoàn tất tối ưu hóa Thời khóa biểu";
  if (mode === "single_class") return `Kết quả xếp nhanh ${label || "lớp hiện tại"}`;
  if (isCompleteResult(result)) return "Thuật toán đã xếp kín 100% Thời khóa biểu";
  return `Hiện tại mới xếp được ${percentText(result.placementRate, false)} Thời khóa biểu`;
}

export function SolveResultPreview({
  result,
  mode = "solve",
  pending = false,
  label,
  onApprove,
  onRetry,
  onClose,
  onOpenDiagnosis,
}: {
  result: SolveResult;
  mode?: PreviewMode;
  pending?: boolean;
  label?: string;
  onApprove?: () => void;
  onRetry?: () => void;
  onClose: () => void;
  onOpenDiagnosis?: () => void;
}) {
  const complete = isCompleteResult(result);
  const rate = percentText(result.placementRate, complete);
  const missing = result.totalLessons - result.placedLessons;
  const subtitle =
    `Thời gian xử lý: ${(result.elapsedMs / 1000).toFixed(2)} giây • Điểm chất lượng: ${one(result.qualityScore)}/100` +
    (pending ? " • Chưa ghi vào TKB (chờ xác nhận)" : "");
  const footer = (
    <>
      {!complete && onOpenDiagnosis && (
        <Button
          onClick={() => {
            onClose();
            onOpenDiagnosis();
          }}
        >
          Mở Chẩn đoán chi tiết
        </Button>
      )}
      <Button onClick={onClose}>{pending ? "Hủy (giữ TKB cũ)" : "Đóng"}</Button>
      {onRetry && <Button onClick={onRetry}>Chạy lại thuật toán</Button>}
      {pending && onApprove && (
        <Button variant="primary" data-solve-approve onClick={onApprove}>
          Xác nhận áp dụng vào TKB
        </Button>
      )}
    </>
  );
  return (
    <Modal open onClose={onClose} title={previewTitle(result, mode, label)} subtitle={subtitle} footer={footer} width={640}>
      <div data-solve-preview className="space-y-3">
        <div className="flex items-end gap-6">
          <div>
            <p className="text-[13px] text-slate-600">Tỷ lệ xếp thỏa mãn ràng buộc</p>
            <p className="text-2xl font-semibold tabular-nums">{rate}</p>
          </div>
          <div className="text-[13px]">
            <p className="tabular-nums">
              {result.placedLessons} / {result.totalLessons} tiết
            </p>
            <p className={missing > 0 ? "text-amber-700" : "text-emerald-600"}>
              {missing > 0 ? `Còn ${missing} tiết chưa xếp` : "Không còn tiết thiếu"}
            </p>
          </div>
        </div>
        {pending && (
          <div className="rounded-md border border-sky-200 bg-sky-50 p-3 text-[13px]">
            <p className="font-medium">Kết quả đang ở chế độ xem trước (chưa ghi đè TKB hiện tại):</p>
            <p>
              {complete
                ? "Bấm Xác nhận áp dụng vào TKB để lưu lịch này."
                : `Thuật toán hiện mới xếp được ${percentText(result.placementRate, false)} mà không phá vỡ ràng buộc nào. Bạn có thể bấm Chạy lại thuật toán để thử tìm phương án cao hơn, hoặc bấm Xác nhận áp dụng nếu đồng ý giữ kết quả này.`}
            </p>
          </div>
        )}
        {!complete && !pending && (
          <p className="text-[13px] text-amber-700">
            Không tìm thấy phương án đạt 100% mà không phá vỡ ràng buộc. Hiện đạt {rate}. Xem danh sách tiết chưa xếp bên dưới để cân nhắc nới lỏng ràng buộc hoặc xếp tay.
          </p>
        )}
        {!complete && (
          <div>
            <p className="text-[13px] font-semibold">Tiết chưa xếp ({result.unplacedItems.length} mục)</p>
            <table className="mt-1 w-full text-[13px]">
              <thead>
                <tr className="text-left text-slate-600">
                  <th className="py-1">Tiết</th>
                  <th>Thiếu</th>
                  <th>Nguyên nhân / Ràng buộc đang chặn</th>
                </tr>
              </thead>
              <tbody>
                {result.unplacedItems.map((item, i) => (
                  <tr key={i} className="border-t border-slate-200">
                    <td className="py-1">{item.label}</td>
                    <td className="tabular-nums">Thiếu {item.missingCount} tiết</td>
                    <td>{item.reason}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
        )}
        <dl className="grid grid-cols-3 gap-2 text-[13px]">
          <div className="rounded-md border border-slate-200 p-2">
            <dt className="text-slate-600">Điểm chất lượng</dt>
            <dd className="font-semibold tabular-nums">{one(result.qualityScore)}</dd>
          </div>
          <div className="rounded-md border border-slate-200 p-2">
            <dt className="text-slate-600">Tiết trống GV</dt>
            <dd className="font-semibold tabular-nums">{result.qualityBreakdown.teacherGaps}</dd>
          </div>
          <div className="rounded-md border border-slate-200 p-2">
            <dt className="text-slate-600">Buổi lẻ 1 tiết</dt>
            <dd className="font-semibold tabular-nums">{result.qualityBreakdown.singlePeriodSessions}</dd>
          </div>
        </dl>
      </div>
    </Modal>
  );
}
