// The user guide: a searchable list of sections beside the chosen one.
import { useMemo, useState } from "react";
import { Search, X } from "lucide-react";
import { Modal } from "../../components/Modal";
import { matchingSections } from "./sections";

export default function GuideWindow({ onClose }: { onClose: () => void }) {
  const [query, setQuery] = useState("");
  const [chosenId, setChosenId] = useState("");
  const sections = useMemo(() => matchingSections(query), [query]);
  const chosen = sections.find((s) => s.id === chosenId) ?? sections[0];
  return (
    <Modal open onClose={onClose} width={920} title="Hướng dẫn sử dụng Kestrova">
      <div className="relative mb-3">
        <Search className="absolute top-1/2 left-2 h-4 w-4 -translate-y-1/2 text-slate-400" aria-hidden="true" />
        <input
          value={query}
          onChange={(e) => setQuery(e.target.value)}
          placeholder="Tìm nhanh hướng dẫn (VD: tiết đôi, kéo thả, GDPT 2018, sao lưu, phím tắt...)"
          className="h-9 w-full rounded-md border border-slate-300 pr-8 pl-8 text-sm focus-visible:outline-2 focus-visible:outline-sky-500"
        />
        {query && (
          <button type="button" title="Xóa tìm kiếm" onClick={() => setQuery("")} className="absolute top-1/2 right-2 -translate-y-1/2 text-slate-400 hover:text-slate-700">
            <X className="h-4 w-4" aria-hidden="true" />
          </button>
        )}
      </div>
      <div className="grid grid-cols-[260px_1fr] gap-4">
        <ol className="space-y-0.5">
          {sections.length === 0 && <li className="text-[13px] text-slate-500">Không tìm thấy mục phù hợp.</li>}
          {sections.map((section, index) => (
            <li key={section.id}>
              <button
                type="button"
                onClick={() => setChosenId(section.id)}
                className={`w-full rounded-md px-2 py-1.5 text-left text-[13px] ${section === chosen ? "bg-sky-50 text-sky-800" : "hover:bg-slate-50"}`}
              >
                {index + 1}. {section.title}
              </button>
            </li>
          ))}
        </ol>
        <div>
          {!chosen ? (
            <p className="text-[13px] text-slate-500">Thử từ khóa khác để tìm kiếm hướng dẫn.</p>
          ) : (
            <article>
              <p className="text-xs font-medium text-sky-700">{chosen.module}</p>
              <h2 className="mb-1 text-base font-semibold">{chosen.title}</h2>
              <p className="mb-3 text-slate-700">{chosen.summary}</p>
              <h3 className="mb-1 text-[13px] font-semibold">Các bước thao tác chính</h3>
              <ol className="mb-3 list-decimal space-y-1 pl-5">
                {chosen.steps.map((step, i) => (
                  <li key={i}>{step}</li>
                ))}
              </ol>
              {chosen.tips && (
                <>
                  <h3 className="mb-1 text-[13px] font-semibold">Mẹo sử dụng nhanh</h3>
                  <ul className="list-disc space-y-1 pl-5 text-slate-700">
                    {chosen.tips.map((tip, i) => (
                      <li key={i}>{tip}</li>
                    ))}
                  </ul>
                </>
              )}
            </article>
          )}
        </div>
      </div>
    </Modal>
  );
}
