// The store's notices in the bottom-right corner of the page area: red for
// an error (with the back end's text as it came), green for success,
// indigo for info.
//
// The stack lies in the page column's flow, under the page, and not over
// it: a notice that stays until it is closed (an error, an import's
// summary) once lay over the page's last rows and buttons.  While notices
// are shown the page area is that much shorter and scrolls to all of its
// content; the stack is drawn above dialogs' overlays so that the answer
// of a dialog's step can be read.
import { CircleCheck, Info, X, CircleX } from "lucide-react";
import { useAppStore } from "../store";

const STYLES = {
  error: { box: "border-red-200 bg-red-50 text-red-700", icon: CircleX, title: "Không thực hiện được" },
  success: { box: "border-emerald-200 bg-emerald-50 text-emerald-800", icon: CircleCheck, title: "" },
  info: { box: "border-indigo-200 bg-indigo-50 text-indigo-800", icon: Info, title: "" },
} as const;

export function Notices() {
  const toast = useAppStore((s) => s.toast);
  const notices = useAppStore((s) => s.notices);
  const dismissNotice = useAppStore((s) => s.dismissNotice);
  if (!toast) return null;
  // Oldest on top, newest at the bottom edge: a warning stays where it was
  // when a success follows it.  The newest comes first in the document (the
  // column is drawn reversed), so a reader of the page finds it first.
  return (
    <div className="pointer-events-none relative z-[60] flex shrink-0 flex-col-reverse items-end gap-2 px-4 pt-2 pb-2 print:hidden" data-notice-stack>
      {[...notices].reverse().map((notice) => {
        const style = STYLES[notice.type];
        const Icon = style.icon;
        return (
          <div
            key={notice.id}
            role={notice.type === "error" ? "alert" : "status"}
            data-notice={notice.type}
            // Clicks pass through a notice to what lies under it (a dialog's
            // buttons); only its close button takes them.
            className={`flex w-full max-w-md items-start gap-2 rounded-lg border px-3 py-2.5 text-sm shadow-sm ${style.box}`}
          >
            <Icon className="mt-0.5 h-4 w-4 shrink-0" aria-hidden="true" />
            <div className="min-w-0 flex-1">
              {style.title && <p className="font-semibold">{style.title}</p>}
              <p className="break-words whitespace-pre-line">{notice.text}</p>
              {notice.action && (
                <button
                  type="button"
                  data-notice-action
                  onClick={() => {
                    const action = notice.action!;
                    dismissNotice(notice.id);
                    void action.run();
                  }}
                  className="pointer-events-auto mt-1 rounded border border-current px-2 py-0.5 text-xs font-medium hover:bg-black/5"
                >
                  {notice.action.label}
                </button>
              )}
            </div>
            <button type="button" title="Đóng thông báo" aria-label="Đóng thông báo" onClick={() => dismissNotice(notice.id)} className="pointer-events-auto rounded p-0.5 hover:bg-black/5">
              <X className="h-4 w-4" aria-hidden="true" />
            </button>
          </div>
        );
      })}
    </div>
  );
}
