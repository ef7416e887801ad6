// The two campaign dialogs of the exam page's head: a new campaign (name
// and default buffer) and a copy of the campaign shown under a new name.
import { useEffect, useState } from "react";
import { Button } from "../../components/Button";
import { Field, TextInput } from "../../components/Field";
import { Modal } from "../../components/Modal";
import { SubmitForm } from "../../components/SubmitForm";
import { blankNameText } from "../../lib/text";
import { appStore } from "../../store";

const clampBuffer = (text: string) => Math.min(60, Math.max(0, Math.trunc(Number(text) || 0)));

export function NewCampaignDialog({ open, onClose, onCreate }: { open: boolean; onClose: () => void; onCreate: (name: string, buffer: number) => Promise<void> }) {
  const [name, setName] = useState("Kiểm tra Giữa kỳ 1");
  const [buffer, setBuffer] = useState("15");
  useEffect(() => {
    if (!open) return;
    setName("Kiểm tra Giữa kỳ 1");
    setBuffer("15");
  }, [open]);
  const submit = () => {
    if (!name.trim()) return appStore.getState().showToast("error", blankNameText("đợt thi"));
    void onCreate(name.trim(), clampBuffer(buffer));
  };
  return (
    <Modal
      open={open}
      onClose={onClose}
      title="Tạo đợt thi mới"
      width={460}
      footer={
        <>
          <Button onClick={onClose}>Hủy</Button>
          <Button variant="primary" data-exam-create-campaign disabled={!name.trim()} title={name.trim() ? undefined : "Cần nhập tên đợt thi"} onClick={submit}>
            Tạo đợt thi
          </Button>
        </>
      }
    >
      <SubmitForm className="flex flex-col gap-3" onSubmit={submit}>
        <Field label="Tên đợt thi *" htmlFor="exam-campaign-name">
          <TextInput id="exam-campaign-name" value={name} onChange={(e) => setName(e.target.value)} autoFocus />
        </Field>
        <Field label="Thời gian đệm nhận đề mặc định (phút)" htmlFor="exam-campaign-buffer">
          <TextInput id="exam-campaign-buffer" type="number" min={0} max={60} value={buffer} onChange={(e) => setBuffer(e.target.value)} className="w-32" />
        </Field>
      </SubmitForm>
    </Modal>
  );
}

export function DuplicateCampaignDialog({
  open,
  sourceName,
  onClose,
  onDuplicate,
}: {
  open: boolean;
  sourceName: string;
  onClose: () => void;
  onDuplicate: (name: string) => Promise<void>;
}) {
  const [name, setName] = useState("");
  useEffect(() => {
    if (open) setName(`${sourceName} (Bản sao)`);
  }, [open, sourceName]);
  const submit = () => {
    if (name.trim()) void onDuplicate(name.trim());
  };
  return (
    <Modal
      open={open}
      onClose={onClose}
      title="Nhân bản từ đợt thi hiện tại"
      subtitle="Kế thừa sẵn phân loại vai trò nhân sự, bộ công tắc ràng buộc và cấu trúc phòng thi (xóa trắng lịch phân công cũ)."
      width={480}
      footer={
        <>
          <Button onClick={onClose}>Hủy</Button>
          <Button variant="primary" disabled={!name.trim()} title={name.trim() ? undefined : "Cần nhập tên đợt thi mới"} onClick={submit}>
            Nhân bản ngay
          </Button>
        </>
      }
    >
      <SubmitForm onSubmit={submit}>
        <Field label="Tên đợt thi mới *" htmlFor="exam-duplicate-name">
          <TextInput id="exam-duplicate-name" value={name} onChange={(e) => setName(e.target.value)} autoFocus />
        </Field>
      </SubmitForm>
    </Modal>
  );
}
