// Setting, changing or removing the open file's password.
import { useState } from "react";
import { client } from "../../commands/client";
import { Button } from "../../components/Button";
import { Field, TextInput } from "../../components/Field";
import { Modal } from "../../components/Modal";
import { useAppStore } from "../../store";

export function PasswordDialog() {
  const dialog = useAppStore((s) => s.dialog);
  const set = useAppStore((s) => s.setFrame);
  const project = useAppStore((s) => s.project);
  const runAction = useAppStore((s) => s.runAction);
  const setProject = useAppStore((s) => s.setProject);
  const [current, setCurrent] = useState("");
  const [next, setNext] = useState("");
  const [confirm, setConfirm] = useState("");
  const [error, setError] = useState("");
  if (dialog !== "password" || !project) return null;
  const close = () => {
    setCurrent("");
    setNext("");
    setConfirm("");
    setError("");
    set({ dialog: null });
  };
  return (
    <Modal open onClose={close} title="Bảo mật mật khẩu tệp dự án" width={460}>
      <form
        className="flex flex-col gap-3"
        onSubmit={async (event) => {
          event.preventDefault();
          if (next !== confirm) {
            setError("Mật khẩu xác nhận không khớp.");
            return;
          }
          setError("");
          const saved = await runAction(
            () => client.setPassword(project.hasPassword ? current : null, next || null),
            next ? "Đã cập nhật mật khẩu tệp dự án." : "Đã gỡ mật khẩu bảo vệ tệp.",
          );
          if (!saved) return;
          setProject(saved);
          close();
        }}
      >
        {project.hasPassword && (
          <Field label="Mật khẩu hiện tại" htmlFor="pw-current">
            <TextInput id="pw-current" type="password" required autoFocus value={current} onChange={(e) => setCurrent(e.target.value)} />
          </Field>
        )}
        <Field label="Mật khẩu mới (để trống để gỡ mật khẩu)" htmlFor="pw-new">
          <TextInput id="pw-new" type="password" value={next} onChange={(e) => setNext(e.target.value)} />
        </Field>
        <Field label="Xác nhận mật khẩu mới" htmlFor="pw-confirm" error={error}>
          <TextInput id="pw-confirm" type="password" value={confirm} onChange={(e) => setConfirm(e.target.value)} />
        </Field>
        <div className="flex justify-end gap-2">
          <Button onClick={close}>Đóng</Button>
          <Button variant="primary" type="submit">
            Lưu mật khẩu
          </Button>
        </div>
      </form>
    </Modal>
  );
}
