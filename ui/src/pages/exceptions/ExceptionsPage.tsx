// Ngoại lệ: not built yet; navigation already reaches it.
import { PlaceholderPage } from "../../components/PlaceholderPage";

export default function ExceptionsPage() {
  return <PlaceholderPage title="Ngoại lệ" />;
}
