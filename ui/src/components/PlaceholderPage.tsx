// What a page not built yet shows, so that navigation already reaches it.
import { Construction } from "lucide-react";
import { PageTitle } from "./PageTitle";

export function PlaceholderPage({ title }: { title: string }) {
  return (
    <div>
      <PageTitle title={title} />
      <div className="flex flex-col items-center gap-3 rounded-lg border border-dashed border-slate-300 bg-white px-6 py-16 text-center">
        <Construction className="h-8 w-8 text-slate-400" aria-hidden="true" />
        <p className="text-sm text-slate-700" data-placeholder>
          Trang này đang được xây dựng.
        </p>
      </div>
    </div>
  );
}
