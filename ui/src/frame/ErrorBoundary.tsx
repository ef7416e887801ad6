// The root error screen: a drawing error replaces the window with a calm
// explanation, the error's text and two ways back.  The project file is
// untouched by any drawing error.
import { Component, type ReactNode } from "react";
import { OctagonExclamationPoint } from "lucide-react";
import { Button } from "../components/Button";

function messageOf(error: unknown): string {
  const text = error instanceof Error ? error.message : String(error ?? "");
  return text || "Lỗi không xác định";
}

export class ErrorBoundary extends Component<{ children: ReactNode }, { error: unknown; failed: boolean }> {
  state = { error: null as unknown, failed: false };

  static getDerivedStateFromError(error: unknown) {
    return { error, failed: true };
  }

  componentDidCatch(error: unknown) {
    console.error("[AppErrorBoundary]", error);
  }

  render() {
    if (!this.state.failed) return this.props.children;
    return (
      <div className="flex min-h-screen items-center justify-center bg-slate-50 p-8">
        <div className="w-full max-w-lg rounded-lg border border-slate-200 bg-white p-6">
          <div className="mb-3 flex items-center gap-2 text-red-700">
            <OctagonExclamationPoint className="h-5 w-5" aria-hidden="true" />
            <h1 className="text-lg font-semibold">Đã xảy ra lỗi hiển thị giao diện</h1>
          </div>
          <p className="mb-3 text-sm text-slate-700">
            Dữ liệu thời khóa biểu của bạn vẫn được bảo toàn an toàn trong tệp .qvt. Bạn có thể bấm tải lại ứng dụng để
            tiếp tục làm việc.
          </p>
          <p className="mb-4 rounded-md bg-red-50 p-3 font-mono text-[13px] break-words text-red-700">{messageOf(this.state.error)}</p>
          <div className="flex justify-end gap-2">
            <Button onClick={() => this.setState({ error: null, failed: false })}>Thử lại</Button>
            <Button variant="primary" onClick={() => window.location.reload()}>
              Tải lại ứng dụng
            </Button>
          </div>
        </div>
      </div>
    );
  }
}
