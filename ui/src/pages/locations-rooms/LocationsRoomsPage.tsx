// Cơ sở & Phòng học: not built yet; navigation already reaches it.
import { PlaceholderPage } from "../../components/PlaceholderPage";

export default function LocationsRoomsPage() {
  return <PlaceholderPage title="Cơ sở & Phòng học" />;
}
