// The password asked for when a protected file is opened from the menu.
import { useState } from "react";
import { client } from "../../commands/client";
import { Button } from "../../components/Button";
import { TextInput } from "../../components/Field";
import { Modal } from "../../components/Modal";
import { useAppStore } from "../../store";
import { adoptProject } from "../fileActions";

export function OpenPasswordDialog() {
  const dialog = useAppStore((s) => s.dialog);
  const openPasswordPath = useAppStore((s) => s.openPasswordPath);
  const set = useAppStore((s) => s.setFrame);
  const runAction = useAppStore((s) => s.runAction);
  const [password, setPassword] = useState("");
  if (dialog !== "open_password") return null;
  const close = () => {
    setPassword("");
    set({ dialog: null });
  };
  return (
    <Modal open onClose={close} title="Nhập mật khẩu mở tệp dữ liệu" width={440}>
      <form
        onSubmit={async (event) => {
          event.preventDefault();
          const project = await runAction(() => client.openProject(openPasswordPath, password), "Đã mở tệp dữ liệu.");
          if (!project) return;
          close();
          adoptProject(project);
        }}
      >
        <p className="mb-3 text-[13px] break-all text-slate-600">{openPasswordPath}</p>
        <TextInput type="password" required autoFocus className="w-full" placeholder="Nhập mật khẩu..." value={password} onChange={(e) => setPassword(e.target.value)} />
        <div className="mt-4 flex justify-end gap-2">
          <Button onClick={close}>Hủy</Button>
          <Button variant="primary" type="submit">
            Mở khóa
          </Button>
        </div>
      </form>
    </Modal>
  );
}
