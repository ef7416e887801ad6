// The web section: the single-file timetable website saved to the export
// folder, or published to a Netlify site.  The Netlify token and site id
// are typed for each use and live only in this component's state.
import { useState } from "react";
import { Globe, UploadCloud } from "lucide-react";
import { client } from "../../commands/client";
import type { ProjectData } from "../../commands/generated";
import { Button } from "../../components/Button";
import { Field, TextInput } from "../../components/Field";
import { Panel } from "../../components/PageTitle";
import { loadWorkerExports } from "./loadExports";
import { DEFAULT_WEBSITE_OPTIONS, type WebsiteOptions } from "../../export/website/timetableWebsite";
import { useAppStore } from "../../store";
import { NETLIFY_MISSING, netlifyRequest } from "./exportChoices";

const CHECKS: { key: keyof WebsiteOptions; label: string }[] = [
  { key: "showTitle", label: "Hiển thị tiêu đề tên trường" },
  { key: "showSubtitle", label: "Hiển thị phụ đề (học kỳ, năm học, ngày áp dụng)" },
  { key: "onlyClasses", label: "Chỉ hiển thị TKB Lớp học (ẩn TKB Giáo viên & Phòng học)" },
  { key: "requireStudentPin", label: "Yêu cầu nhập Ngày sinh / mã PIN khi tra cứu TKB cá nhân học sinh (GDPT 2018)" },
];

export function WebSection({ project }: { project: ProjectData }) {
  const runAction = useAppStore((s) => s.runAction);
  const showToast = useAppStore((s) => s.showToast);
  const [options, setOptions] = useState<WebsiteOptions>(DEFAULT_WEBSITE_OPTIONS);
  const [token, setToken] = useState("");
  const [siteId, setSiteId] = useState("");

  const save = async () => {
    const path = await runAction(async () => (await loadWorkerExports()).exportTimetableWebsite(project, options));
    if (path) showToast("success", `Đã xuất Website TKB: ${path}`);
  };

  const publish = async () => {
    const request = netlifyRequest(token, siteId);
    if (!request) {
      showToast("error", NETLIFY_MISSING);
      return;
    }
    const result = await runAction(async () =>
      client.deployNetlifySite({ ...request, indexHtml: await (await loadWorkerExports()).timetableWebsiteHtml(project, options) }),
    );
    if (result) showToast("success", result.message);
  };

  return (
    <div className="flex flex-col gap-4">
      <Panel title="Kết xuất Website TKB tĩnh (HTML)">
        <div className="flex flex-col gap-2">
          {CHECKS.map((check) => (
            <label key={check.key} className="inline-flex items-start gap-2 text-sm text-slate-800">
              <input
                type="checkbox"
                className="mt-1"
                checked={options[check.key]}
                onChange={(e) => setOptions({ ...options, [check.key]: e.target.checked })}
              />
              {check.label}
            </label>
          ))}
          {options.requireStudentPin && (
            <p className="rounded-md bg-amber-50 px-3 py-2 text-xs text-amber-700">
              Lưu ý: Trên tệp HTML tĩnh, mã PIN theo ngày sinh chỉ ngăn người xem tình cờ. Người có trong tay tệp này vẫn có thể dò
              ra ngày sinh (và qua đó xem TKB) của học sinh; tùy chọn này không thay thế bảo mật phía máy chủ.
            </p>
          )}
        </div>
        <div className="mt-4 flex justify-end">
          <Button variant="primary" icon={Globe} onClick={() => void save()}>
            Tải về tệp Website TKB (.html)
          </Button>
        </div>
      </Panel>
      <Panel title="Xuất bản trực tiếp lên Netlify">
        <div className="grid gap-3 md:grid-cols-2">
          <Field label="Mã truy cập cá nhân Netlify" htmlFor="netlify-token">
            <TextInput id="netlify-token" type="password" autoComplete="off" value={token} onChange={(e) => setToken(e.target.value)} />
          </Field>
          <Field label="Mã định danh trang Netlify" htmlFor="netlify-site">
            <TextInput id="netlify-site" autoComplete="off" value={siteId} onChange={(e) => setSiteId(e.target.value)} />
          </Field>
        </div>
        <div className="mt-4 flex justify-end">
          <Button variant="primary" icon={UploadCloud} onClick={() => void publish()}>
            Tải Website TKB lên Netlify ngay
          </Button>
        </div>
      </Panel>
    </div>
  );
}
