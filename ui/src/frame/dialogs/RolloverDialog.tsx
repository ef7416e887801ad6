// Moving the project to a new school year: the back end backs up first,
// can promote the classes and remove the leaving ones, and can clear the
// placed lessons.
import { useState } from "react";
import { client } from "../../commands/client";
import { Button } from "../../components/Button";
import { Field, SelectInput, Switch, TextInput } from "../../components/Field";
import { Modal } from "../../components/Modal";
import { appStore, useAppStore } from "../../store";
import { lastGradeForLevel, nextSchoolYear } from "../fileRules";

export function RolloverDialog() {
  const dialog = useAppStore((s) => s.dialog);
  const project = useAppStore((s) => s.project);
  if (dialog !== "rollover" || !project) return null;
  return <RolloverForm schoolYear={project.schoolInfo.schoolYear} level={project.schoolInfo.level} />;
}

function RolloverForm({ schoolYear, level }: { schoolYear: string; level: string }) {
  const set = useAppStore((s) => s.setFrame);
  const runAction = useAppStore((s) => s.runAction);
  const [year, setYear] = useState(nextSchoolYear(schoolYear));
  const [semester, setSemester] = useState("Học kỳ 1");
  const [promote, setPromote] = useState(true);
  const [lastGrade, setLastGrade] = useState(lastGradeForLevel(level));
  const [clear, setClear] = useState(true);
  const close = () => set({ dialog: null });
  const run = async () => {
    const y = year.trim();
    const s = semester.trim();
    const project = await runAction(() => client.rolloverSchoolYear(y, s, promote, lastGrade, clear));
    if (!project) return;
    appStore.getState().setProject(project);
    appStore.getState().showToast("success", `Đã chuyển sang ${y} - ${s} và sao lưu dữ liệu cũ.`);
    close();
  };
  return (
    <Modal
      open
      onClose={close}
      width={560}
      title="Chuyển năm học / Học kỳ mới (Copy & Rollover)"
      footer={
        <>
          <Button onClick={close}>Hủy</Button>
          <Button variant="primary" onClick={() => void run()}>
            Sao lưu & Chuyển năm học
          </Button>
        </>
      }
    >
      <p className="mb-3 text-slate-700">
        Hệ thống sẽ sao lưu bản dự phòng trước khi chuyển, có thể tự động lên lớp (10A1 → 11A1) và gỡ các lớp cuối cấp đã ra trường.
      </p>
      <div className="grid grid-cols-2 gap-3">
        <Field label="Năm học mới" htmlFor="ro-year">
          <TextInput id="ro-year" value={year} onChange={(e) => setYear(e.target.value)} />
        </Field>
        <Field label="Học kỳ mới" htmlFor="ro-semester">
          <TextInput id="ro-semester" value={semester} onChange={(e) => setSemester(e.target.value)} />
        </Field>
      </div>
      <div className="mt-4 flex flex-col gap-3">
        <Switch checked={promote} onChange={setPromote} label="Tự động lên lớp (VD: 10A1 → 11A1, 11A1 → 12A1) và gỡ lớp cuối cấp" />
        {promote && (
          <Field label="Khối cuối cấp (ra trường):" htmlFor="ro-grade">
            <SelectInput id="ro-grade" value={lastGrade} onChange={(e) => setLastGrade(Number(e.target.value))}>
              <option value={5}>Khối 5 (Tiểu học)</option>
              <option value={9}>Khối 9 (THCS)</option>
              <option value={12}>Khối 12 (THPT)</option>
            </SelectInput>
          </Field>
        )}
        <Switch checked={clear} onChange={setClear} label="Xóa lưới tiết đã xếp cũ để chuẩn bị xếp lịch mới" />
      </div>
    </Modal>
  );
}
