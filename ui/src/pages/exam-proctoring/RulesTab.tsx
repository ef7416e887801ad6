// Rules tab: the fixed rules every campaign keeps, then the switches a
// school of three levels turns on or off for one campaign.  Changes stay in
// the working copy until "Lưu cấu hình ràng buộc" saves them.
import { Save, ShieldCheck } from "lucide-react";
import type { ExamCampaignBundle, ExamRulesConfig } from "../../commands/generated";
import { Button } from "../../components/Button";
import { CHECKBOX } from "../../components/DataTable";
import { ChoiceOptions, Field, SelectInput } from "../../components/Field";
import type { ExamPageContext } from "./examContext";

type SwitchKey =
  | "primaryEnglishGt1English"
  | "primaryGt2Boarding"
  | "primaryHomeroomOnlyPrimary"
  | "maxOneHallwayStandby"
  | "forbidOwnSubject"
  | "forbidOwnSubjectGroup"
  | "forbidHomeroomOwnClass"
  | "lockPrimaryGt1Primary"
  | "enableListeningEnglishGt1"
  | "enableItTechPosition";

export const RULE_SWITCHES: [SwitchKey, string, string][] = [
  ["primaryEnglishGt1English", "Môn Tiếng Anh Tiểu học — GT1 là GV Tiếng Anh", "Bắt buộc vị trí GT1 phòng thi môn Tiếng Anh cấp Tiểu học là giáo viên dạy Tiếng Anh."],
  ["primaryGt2Boarding", "Cấp Tiểu học — GT2 là GV bán trú", "Bắt buộc vị trí GT2 các phòng thi cấp Tiểu học là nhân sự thuộc nhóm GV bán trú."],
  ["primaryHomeroomOnlyPrimary", "GVCN Tiểu học chỉ coi cấp Tiểu học", "Không điều chuyển GVCN các lớp Khối 1–5 sang coi thi THCS hoặc THPT."],
  ["maxOneHallwayStandby", "Hành lang / Dự phòng tối đa 1 lần/đợt thi", "Mỗi nhân sự chỉ đảm nhận Giám thị hành lang hoặc Dự phòng tối đa 1 lần trong cả đợt."],
  ["forbidOwnSubject", "Không coi môn mình giảng dạy", "Cấm xếp GV đứng phòng thi đúng môn trực tiếp dạy (trừ vị trí đặc thù Tiếng Anh/IT)."],
  ["forbidOwnSubjectGroup", "Mở rộng cấm theo cả tổ chuyên môn", "Cấm xếp GV coi các môn thuộc cùng nhóm môn / tổ chuyên môn của mình."],
  ["forbidHomeroomOwnClass", "Cấm GVCN coi phòng lớp mình chủ nhiệm", "Áp dụng khi phòng thi tương ứng với phòng học chính của lớp chủ nhiệm."],
  ["lockPrimaryGt1Primary", "Khóa GT1 Tiểu học ưu tiên GV Tiểu học", "Vị trí GT1 các môn Tiểu học chỉ lấy nhân sự cấp Tiểu học."],
  ["enableListeningEnglishGt1", "Môn có phần Nghe (THCS/THPT) — GT1 là GV Tiếng Anh", "Yêu cầu GT1 là GV Tiếng Anh cho các ca thi có bật cờ Nghe Tiếng Anh."],
  ["enableItTechPosition", "Trực kỹ thuật phòng máy (GV Tin học / IT)", "Bắt buộc vị trí Trực IT phòng máy là giáo viên Tin học / CNTT."],
];

const optionalLimit = (text: string): number | null => (text === "" ? null : Number(text));

// The limits offered after "none": one to six.
const LIMITS = [1, 2, 3, 4, 5, 6].map((n) => ({ id: n, label: String(n) }));

export function RulesTab({
  context,
  draft,
  onChange,
  onSaved,
}: {
  context: ExamPageContext;
  draft: ExamRulesConfig;
  onChange: (next: ExamRulesConfig) => void;
  onSaved: (saved: ExamRulesConfig) => void;
}) {
  const { commands, apply } = context;
  const save = async () => {
    const next: ExamCampaignBundle | null = await apply(() => commands.saveExamRulesConfig(draft), "Đã lưu cấu hình ràng buộc coi thi.");
    if (next) onSaved(next.rules);
  };
  return (
    <div className="flex flex-col gap-3">
      <section className="rounded-lg border border-emerald-200 bg-emerald-50/50 p-4">
        <h3 className="flex items-center gap-2 text-sm font-semibold text-slate-900">
          <ShieldCheck className="h-4 w-4 text-emerald-600" aria-hidden="true" />
          Ràng buộc nền tảng (Luôn bật — kiểm tra theo giờ thực tế)
        </h3>
        <ul className="mt-2 list-disc space-y-1 pl-6 text-[13px] text-slate-700">
          <li>
            Không trùng giám thị giữa các khung giờ có giao nhau theo khoảng <code className="rounded bg-white px-1">[giờ bắt đầu - đệm, giờ kết thúc + đệm]</code>.
          </li>
          <li>Không trùng phòng thi giữa các khung giờ giao nhau.</li>
          <li>Không trùng tiết dạy trên Thời khóa biểu chính (đối chiếu đúng khung giờ tiết học theo từng cấp).</li>
          <li>Tôn trọng tuyệt đối cờ Miễn coi thi, định mức tối đa và lịch báo bận riêng của từng nhân sự.</li>
        </ul>
      </section>
      <section className="rounded-lg border border-slate-200 bg-white">
        <div className="flex items-center justify-between gap-2 border-b border-slate-200 px-4 py-2.5">
          <div>
            <h3 className="text-sm font-semibold text-slate-900">Ràng buộc đặc thù trường liên cấp 3 cấp (Bật/Tắt)</h3>
            <p className="text-xs text-slate-600">Điều chỉnh linh hoạt theo quy định từng đợt kiểm tra.</p>
          </div>
          <Button variant="primary" icon={Save} data-exam-save-rules onClick={() => void save()}>
            Lưu cấu hình ràng buộc
          </Button>
        </div>
        <div className="grid gap-2 p-4 md:grid-cols-2">
          {RULE_SWITCHES.map(([key, title, description]) => (
            <label key={key} className="flex cursor-pointer items-start gap-2 rounded-md border border-slate-200 p-2.5 hover:bg-slate-50">
              <input type="checkbox" className={`${CHECKBOX} mt-0.5`} data-exam-rule={key} checked={draft[key]} onChange={(e) => onChange({ ...draft, [key]: e.target.checked })} />
              <span>
                <span className="block text-[13px] font-medium text-slate-900">{title}</span>
                <span className="block text-xs text-slate-600">{description}</span>
              </span>
            </label>
          ))}
        </div>
        <div className="grid gap-3 border-t border-slate-200 p-4 md:grid-cols-4">
          <Field label="Chế độ giới hạn Hành lang / Dự phòng" htmlFor="exam-rule-combine">
            <SelectInput
              id="exam-rule-combine"
              value={draft.combineHallwayStandbyLimit ? "combined" : "separate"}
              onChange={(e) => onChange({ ...draft, combineHallwayStandbyLimit: e.target.value === "combined" })}
            >
              <option value="combined">Gộp chung tối đa 1 lần / đợt</option>
              <option value="separate">Tách riêng: tối đa 1 Hành lang + 1 Dự phòng</option>
            </SelectInput>
          </Field>
          <Field label="Coi chéo cấp THCS ↔ THPT" htmlFor="exam-rule-cross">
            <SelectInput id="exam-rule-cross" value={draft.crossLevelThcsThpt} onChange={(e) => onChange({ ...draft, crossLevelThcsThpt: e.target.value })}>
              <option value="prefer">Ưu tiên coi chéo (ràng buộc mềm)</option>
              <option value="require">Bắt buộc coi chéo (ràng buộc cứng)</option>
              <option value="off">Tắt</option>
            </SelectInput>
          </Field>
          <Field label="Tối đa ca/ngày" htmlFor="exam-rule-per-day">
            <SelectInput id="exam-rule-per-day" value={draft.maxShiftsPerDay ?? ""} onChange={(e) => onChange({ ...draft, maxShiftsPerDay: optionalLimit(e.target.value) })}>
              <option value="">Không giới hạn</option>
              <ChoiceOptions choices={LIMITS} />
            </SelectInput>
          </Field>
          <Field label="Chặn buổi dạy ≥ tiết" htmlFor="exam-rule-heavy">
            <SelectInput
              id="exam-rule-heavy"
              value={draft.forbidHeavyTeachingSessionThreshold ?? ""}
              onChange={(e) => onChange({ ...draft, forbidHeavyTeachingSessionThreshold: optionalLimit(e.target.value) })}
            >
              <option value="">Tắt</option>
              <ChoiceOptions choices={LIMITS} />
            </SelectInput>
          </Field>
        </div>
      </section>
    </div>
  );
}
