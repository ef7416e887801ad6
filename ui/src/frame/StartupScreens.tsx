// What the window shows before a project is open: the waiting line, the
// password screen of a protected file, or the error screen.
import { useState } from "react";
import { FileExclamationPoint, FolderOpen, LoaderCircle, Lock, RotateCcw } from "lucide-react";
import { Button } from "../components/Button";
import { TextInput } from "../components/Field";
import { useAppStore } from "../store";
import { chooseOtherFile, openDefault, unlock } from "./startupOpen";

function Centered({ children }: { children: React.ReactNode }) {
  return <div className="flex flex-1 items-center justify-center p-8">{children}</div>;
}

export function StartupScreens() {
  const screen = useAppStore((s) => s.startupScreen);
  const [password, setPassword] = useState("");
  if (screen.kind === "idle" || screen.kind === "waiting") {
    return (
      <Centered>
        <p className="flex items-center gap-2 text-sm text-slate-600" data-startup="waiting">
          <LoaderCircle className="h-4 w-4 animate-spin text-sky-600" aria-hidden="true" />
          Đang mở cơ sở dữ liệu thời khóa biểu...
        </p>
      </Centered>
    );
  }
  if (screen.kind === "password") {
    return (
      <Centered>
        <form
          data-startup="password"
          className="w-full max-w-md rounded-lg border border-slate-200 bg-white p-6"
          onSubmit={async (event) => {
            event.preventDefault();
            if (await unlock(screen.path, password)) setPassword("");
          }}
        >
          <div className="mb-4 flex items-center gap-2">
            <Lock className="h-5 w-5 text-sky-600" aria-hidden="true" />
            <h1 className="text-lg font-semibold">Tệp dữ liệu có mật khẩu bảo vệ</h1>
          </div>
          <p className="mb-3 text-[13px] break-all text-slate-600">{screen.path}</p>
          <TextInput
            type="password"
            required
            autoFocus
            value={password}
            onChange={(event) => setPassword(event.target.value)}
            placeholder="Nhập mật khẩu để mở tệp..."
            className="w-full"
          />
          <div className="mt-4 flex flex-wrap justify-end gap-2">
            <Button onClick={() => void chooseOtherFile()} icon={FolderOpen}>
              Chọn tệp khác
            </Button>
            <Button onClick={() => void openDefault(null)}>Mở tệp mặc định</Button>
            <Button variant="primary" type="submit">
              Mở khóa
            </Button>
          </div>
        </form>
      </Centered>
    );
  }
  return (
    <Centered>
      <div data-startup="error" className="w-full max-w-lg rounded-lg border border-red-200 bg-white p-6">
        <div className="mb-3 flex items-center gap-2 text-red-700">
          <FileExclamationPoint className="h-5 w-5" aria-hidden="true" />
          <h1 className="text-lg font-semibold">Không thể mở tệp dữ liệu mặc định</h1>
        </div>
        <p className="mb-4 rounded-md bg-red-50 p-3 text-sm break-words whitespace-pre-line text-red-700">{screen.text}</p>
        <div className="flex flex-wrap justify-end gap-2">
          <Button onClick={() => void chooseOtherFile()} icon={FolderOpen}>
            Mở tệp .qvt
          </Button>
          <Button variant="primary" onClick={() => void openDefault(null)} icon={RotateCcw}>
            Khởi tạo lại tệp mặc định
          </Button>
        </div>
      </div>
    </Centered>
  );
}
