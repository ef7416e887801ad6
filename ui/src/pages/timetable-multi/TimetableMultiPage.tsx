// 4 khung TKB song song: not built yet; navigation already reaches it.
import { PlaceholderPage } from "../../components/PlaceholderPage";

export default function TimetableMultiPage() {
  return <PlaceholderPage title="4 khung TKB song song" />;
}
