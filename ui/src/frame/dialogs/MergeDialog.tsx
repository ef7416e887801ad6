// Merging another branch's project file into the open one (the back end
// backs the open file up first).
import { useState } from "react";
import { client } from "../../commands/client";
import { Button } from "../../components/Button";
import { Field, TextInput } from "../../components/Field";
import { Modal } from "../../components/Modal";
import { appStore, useAppStore } from "../../store";

export function MergeDialog() {
  const dialog = useAppStore((s) => s.dialog);
  const set = useAppStore((s) => s.setFrame);
  const runAction = useAppStore((s) => s.runAction);
  const [path, setPath] = useState("");
  const [password, setPassword] = useState("");
  if (dialog !== "merge") return null;
  const close = () => {
    setPath("");
    setPassword("");
    set({ dialog: null });
  };
  const merge = async () => {
    const answer = await runAction(() => client.mergeProject(path.trim(), password || null));
    if (!answer) return;
    const [counts, project] = answer;
    appStore.getState().setProject(project);
    appStore
      .getState()
      .showToast(
        "success",
        `Đã ghép: +${counts.locationsAdded} địa điểm, +${counts.roomsAdded} phòng, +${counts.classesAdded} lớp, +${counts.teachersAdded} GV, +${counts.assignmentsAdded} PCGD.`,
      );
    close();
  };
  return (
    <Modal
      open
      onClose={close}
      width={560}
      title="Ghép nối dữ liệu từ phân hiệu / tệp khác"
      footer={
        <>
          <Button onClick={close}>Hủy</Button>
          <Button variant="primary" disabled={!path.trim()} title={path.trim() ? undefined : "Chọn tệp nguồn trước."} onClick={() => void merge()}>
            Thực hiện ghép nối
          </Button>
        </>
      }
    >
      <p className="mb-3 text-slate-700">
        Tự động sao lưu dự phòng tệp hiện tại, sau đó gộp danh sách địa điểm, phòng học, lớp, giáo viên, môn học, PCGD và ngoại lệ
        từ tệp nguồn (trùng mã/tên sẽ tự động ánh xạ).
      </p>
      <div className="flex flex-col gap-3">
        <div className="flex gap-2">
          <TextInput className="flex-1" placeholder="Chọn tệp .qvt nguồn..." value={path} onChange={(e) => setPath(e.target.value)} aria-label="Tệp nguồn" />
          <Button
            onClick={async () => {
              const picked = await client.pickOpenQvtFile();
              if (picked) setPath(picked);
            }}
          >
            Chọn tệp
          </Button>
        </div>
        <Field label="Mật khẩu tệp nguồn (nếu có)" htmlFor="merge-password">
          <TextInput id="merge-password" type="password" value={password} onChange={(e) => setPassword(e.target.value)} />
        </Field>
      </div>
    </Modal>
  );
}
