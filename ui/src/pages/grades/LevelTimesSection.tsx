// Clock times of the periods per school level, for schools that teach
// several levels: edited in a working copy, saved into the school settings,
// with the overlaps between levels listed as they are typed.
import { useEffect, useState } from "react";
import { Save } from "lucide-react";
import { client } from "../../commands/client";
import type { ProjectData } from "../../commands/generated";
import { Button } from "../../components/Button";
import type { ProjectCommand } from "../../components/useProjectCommand";
import { sessionsInUse } from "../../lib/calendar";
import { cleanLevelTimes, crossLevelOverlaps, filledCount, LEVELS, openingLevel, templateTimes, type LevelTimes, type TimeMap } from "./gradeRules";
import { PeriodTimeBoxes } from "./PeriodTimeBoxes";

export function LevelTimesSection({ project, apply }: { project: ProjectData; apply: ProjectCommand }) {
  const info = project.schoolInfo;
  const [level, setLevel] = useState(() => openingLevel(info.level, [...project.grades.map((g) => g.gradeNumber), ...project.classes.map((c) => c.grade)]));
  const [working, setWorking] = useState<LevelTimes>(() => info.levelPeriodTimes ?? {});
  const [changed, setChanged] = useState(false);
  // Another file starts again from what it stores.
  useEffect(() => {
    setWorking(project.schoolInfo.levelPeriodTimes ?? {});
    setChanged(false);
  }, [project.filePath]);
  const sessions = sessionsInUse(info);
  const overlaps = crossLevelOverlaps(working, sessions);
  const setLevelMap = (map: TimeMap) => {
    setWorking({ ...working, [level]: map });
    setChanged(true);
  };
  const save = async () => {
    const clean = cleanLevelTimes(working);
    if (await apply(() => client.saveSchoolInfo({ ...info, levelPeriodTimes: clean }), "Đã lưu cấu hình khung giờ tiết học theo cấp học.")) {
      setWorking(clean);
      setChanged(false);
    }
  };
  return (
    <section className="mt-4 rounded-lg border border-slate-200 bg-white p-4" data-level-times>
      <div className="mb-2 flex flex-wrap items-start justify-between gap-2">
        <div>
          <h2 className="text-sm font-semibold">Cấu hình khung giờ tiết học theo Cấp học (Trường liên cấp)</h2>
          <p className="max-w-3xl text-[13px] text-slate-600">
            Thiết lập giờ bắt đầu – kết thúc từng tiết cho Tiểu học (35 phút) và Trung học (45 phút). Khi xếp TKB tự động hoặc kéo–thả thủ công, phần mềm tự kiểm tra xung đột chồng giờ thực tế cho
            giáo viên dạy liên cấp.
          </p>
        </div>
        <Button variant="primary" icon={Save} disabled={!changed} title={changed ? undefined : "Chưa có thay đổi"} onClick={() => void save()}>
          Lưu khung giờ
        </Button>
      </div>
      <div className="mb-3 flex flex-wrap items-center gap-1">
        {LEVELS.map(([code, label]) => {
          const k = filledCount(working[code]);
          return (
            <Button key={code} size="sm" variant={level === code ? "primary" : "secondary"} onClick={() => setLevel(code)}>
              {label} ({k > 0 ? `${k} tiết` : "Chưa cài"})
            </Button>
          );
        })}
        <span className="mx-2 h-5 w-px bg-slate-200" />
        <Button size="sm" onClick={() => setLevelMap(templateTimes(info, 35))}>
          Mẫu 35 phút (Tiểu học)
        </Button>
        <Button size="sm" onClick={() => setLevelMap(templateTimes(info, 45))}>
          Mẫu 45 phút (Trung học)
        </Button>
      </div>
      <PeriodTimeBoxes sessions={sessions} times={working[level] ?? {}} onChange={setLevelMap} showCount />
      {overlaps.length > 0 && (
        <div className="mt-3 rounded-md bg-amber-50 p-3 text-[13px] text-amber-700">
          <p className="font-medium">Phát hiện {overlaps.length} cặp tiết chéo cấp có thời gian chồng lấn (GV dạy liên cấp sẽ tự động bị chặn xếp trùng):</p>
          <ul className="mt-1 list-disc pl-5">
            {overlaps.map((line, i) => (
              <li key={i}>{line}</li>
            ))}
          </ul>
        </div>
      )}
    </section>
  );
}
