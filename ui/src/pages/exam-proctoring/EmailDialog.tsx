// Sending each invigilator his personal notice by e-mail.  The server,
// account and app password are typed for this send and kept only in this
// dialog's state; they are never stored.
import { useState } from "react";
import { Button } from "../../components/Button";
import { Field, TextInput } from "../../components/Field";
import { Modal } from "../../components/Modal";
import { SubmitForm } from "../../components/SubmitForm";
import { useAppStore } from "../../store";
import type { ExamPageContext } from "./examContext";
import { emailItems, NO_EMAIL_RECIPIENTS } from "./examStatsRules";

export const EMAIL_FIELDS_ERROR = "Vui lòng nhập đủ máy chủ SMTP, email và mật khẩu ứng dụng.";

export function EmailDialog({ context, onClose }: { context: ExamPageContext; onClose: () => void }) {
  const { project, bundle, commands } = context;
  const runAction = useAppStore((s) => s.runAction);
  const showToast = useAppStore((s) => s.showToast);
  const [host, setHost] = useState("smtp.gmail.com");
  const [port, setPort] = useState("587");
  const [user, setUser] = useState("");
  const [password, setPassword] = useState("");
  const [sending, setSending] = useState(false);

  const send = async () => {
    if (!host.trim() || !user.trim() || !password.trim()) {
      showToast("error", EMAIL_FIELDS_ERROR);
      return;
    }
    const items = emailItems(project, bundle);
    if (items.length === 0) {
      showToast("error", NO_EMAIL_RECIPIENTS);
      return;
    }
    setSending(true);
    const result = await runAction(() =>
      commands.sendEmailBatch({
        smtpHost: host.trim(),
        smtpPort: Math.trunc(Number(port)) || 587,
        username: user.trim(),
        password,
        fromName: project.schoolInfo.name,
        items,
      }),
    );
    setSending(false);
    if (!result) return;
    showToast(result.failed === 0 ? "success" : "info", result.message);
    onClose();
  };

  return (
    <Modal
      open
      onClose={onClose}
      busy={sending}
      title="Gửi lịch coi thi cá nhân qua Email (SMTP)"
      width={480}
      footer={
        <>
          <Button onClick={onClose} disabled={sending}>
            Hủy
          </Button>
          <Button variant="primary" disabled={sending} onClick={() => void send()}>
            Gửi hàng loạt
          </Button>
        </>
      }
    >
      <SubmitForm className="grid grid-cols-3 gap-3" onSubmit={() => void send()}>
        <div className="col-span-2">
          <Field label="Máy chủ SMTP" htmlFor="exam-smtp-host">
            <TextInput id="exam-smtp-host" className="w-full" value={host} onChange={(e) => setHost(e.target.value)} />
          </Field>
        </div>
        <Field label="Cổng" htmlFor="exam-smtp-port">
          <TextInput id="exam-smtp-port" type="number" value={port} onChange={(e) => setPort(e.target.value)} />
        </Field>
        <div className="col-span-3">
          <Field label="Email gửi" htmlFor="exam-smtp-user">
            <TextInput id="exam-smtp-user" className="w-full" type="email" autoComplete="off" value={user} onChange={(e) => setUser(e.target.value)} />
          </Field>
        </div>
        <div className="col-span-3">
          <Field label="Mật khẩu ứng dụng" htmlFor="exam-smtp-password">
            <TextInput id="exam-smtp-password" className="w-full" type="password" autoComplete="off" value={password} onChange={(e) => setPassword(e.target.value)} />
          </Field>
        </div>
        <button type="submit" hidden />
      </SubmitForm>
    </Modal>
  );
}
