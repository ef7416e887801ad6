// The notify section: each teacher's (or class's, group's, room's)
// timetable sent by e-mail over SMTP or as a Zalo OA message.  The app
// password and the Zalo token are typed for each use and live only here.
import { useState } from "react";
import { Mail, MessageCircle } from "lucide-react";
import { client } from "../../commands/client";
import type { BatchSendResult, ProjectData } from "../../commands/generated";
import { Button } from "../../components/Button";
import { Field, TextInput } from "../../components/Field";
import { Panel } from "../../components/PageTitle";
import { useAppStore } from "../../store";
import {
  AUDIENCES,
  buildRecipients,
  DEFAULT_SMTP_HOST,
  DEFAULT_SMTP_PORT,
  emailBatch,
  SMTP_PRESETS,
  zaloBatch,
  type Audience,
} from "./notifyMessages";

export function NotifySection({ project }: { project: ProjectData }) {
  const runAction = useAppStore((s) => s.runAction);
  const showToast = useAppStore((s) => s.showToast);
  const [audience, setAudience] = useState<Audience>("teachers");
  const [host, setHost] = useState<string>(DEFAULT_SMTP_HOST);
  const [port, setPort] = useState<number>(DEFAULT_SMTP_PORT);
  const [account, setAccount] = useState("");
  const [password, setPassword] = useState("");
  const [zaloToken, setZaloToken] = useState("");

  const report = (result: BatchSendResult | null) => {
    if (result) showToast(result.failed > 0 ? "info" : "success", result.message);
  };

  const sendEmail = async () => {
    const batch = emailBatch(project, { host, port, account, password }, buildRecipients(project, audience, account.trim()));
    if (typeof batch === "string") {
      showToast("error", batch);
      return;
    }
    report(await runAction(() => client.sendEmailBatch(batch)));
  };

  const sendZalo = async () => {
    const batch = zaloBatch(zaloToken, buildRecipients(project, audience, account.trim()));
    if (typeof batch === "string") {
      showToast("error", batch);
      return;
    }
    report(await runAction(() => client.sendZaloBatch(batch)));
  };

  return (
    <div className="flex flex-col gap-4">
      <div className="flex flex-wrap items-center gap-4 rounded-lg border border-slate-200 bg-white px-3 py-2 text-sm">
        <span className="font-medium text-slate-700">Đối tượng nhận thông báo TKB:</span>
        {AUDIENCES.map((choice) => (
          <label key={choice.id} className="inline-flex items-center gap-1">
            <input type="radio" name="notify-audience" checked={audience === choice.id} onChange={() => setAudience(choice.id)} />
            {choice.label}
          </label>
        ))}
      </div>
      <Panel title="Gửi hàng loạt qua Email (SMTP)">
        <div className="mb-3 flex gap-2">
          {SMTP_PRESETS.map((preset) => (
            <Button
              key={preset.id}
              size="sm"
              variant={host.trim() === preset.host ? "primary" : "secondary"}
              aria-pressed={host.trim() === preset.host}
              onClick={() => {
                setHost(preset.host);
                setPort(DEFAULT_SMTP_PORT);
              }}
            >
              {preset.label}
            </Button>
          ))}
        </div>
        <div className="grid gap-3 md:grid-cols-[2fr_1fr]">
          <Field label="Máy chủ SMTP" htmlFor="smtp-host">
            <TextInput id="smtp-host" value={host} onChange={(e) => setHost(e.target.value)} />
          </Field>
          <Field label="Cổng" htmlFor="smtp-port">
            <TextInput id="smtp-port" type="number" min={1} max={65535} value={port} onChange={(e) => setPort(Number(e.target.value))} />
          </Field>
          <Field label="Tài khoản Email gửi" htmlFor="smtp-account">
            <TextInput id="smtp-account" type="email" autoComplete="off" value={account} onChange={(e) => setAccount(e.target.value)} />
          </Field>
          <Field label="Mật khẩu ứng dụng Email (App Password)" htmlFor="smtp-password">
            <TextInput id="smtp-password" type="password" autoComplete="off" value={password} onChange={(e) => setPassword(e.target.value)} />
          </Field>
        </div>
        <div className="mt-4 flex justify-end">
          <Button variant="primary" icon={Mail} onClick={() => void sendEmail()}>
            Gửi TKB qua Email
          </Button>
        </div>
      </Panel>
      <Panel title="Gửi hàng loạt qua Zalo OA">
        <p className="mb-3 text-xs text-slate-600">
          Sử dụng giao diện kết nối chính thức của Zalo OA v3.0. Nhập mã người dùng Zalo của từng giáo viên trong màn hình Danh sách giáo viên.
        </p>
        <Field label="Mã truy cập Zalo OA" htmlFor="zalo-token">
          <TextInput id="zalo-token" type="password" autoComplete="off" value={zaloToken} onChange={(e) => setZaloToken(e.target.value)} />
        </Field>
        <div className="mt-4 flex justify-end">
          <Button variant="primary" icon={MessageCircle} onClick={() => void sendZalo()}>
            Gửi thông báo qua Zalo OA
          </Button>
        </div>
      </Panel>
    </div>
  );
}
