// Tiết nghỉ cố định: not built yet; navigation already reaches it.
import { PlaceholderPage } from "../../components/PlaceholderPage";

export default function ConstraintsBlockedPage() {
  return <PlaceholderPage title="Tiết nghỉ cố định" />;
}
