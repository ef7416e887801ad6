// Nhật ký thao tác: not built yet; navigation already reaches it.
import { PlaceholderPage } from "../../components/PlaceholderPage";

export default function AuditLogsPage() {
  return <PlaceholderPage title="Nhật ký thao tác" />;
}
