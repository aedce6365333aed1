/** The domain below which the cloud service hands out host names; fixed when the page is built. */
declare const BRISAL_CLOUD_DOMAIN: string;
